#include "JwwGaibu.h"
namespace JwwGaibu {
TJGdata::TJGdata() {}
TJGdata::~TJGdata() {}
}  // namespace JwwGaibu
