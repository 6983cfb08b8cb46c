// The header as a C++ program includes it: its functions keep their C names.
#include "jwwgaibu.h"

extern "C" int header_works_from_cxx(void) {
    int32_t abi = 0;
    return jww_version(nullptr, nullptr, nullptr, &abi) == JWW_OK ? abi : -1;
}
