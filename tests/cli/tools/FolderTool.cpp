// A tool that does to its own folder (its working folder) what the clean-up afterwards must
// survive. The environment says what:
//   JWW_FOLDER=link-inside      a symbolic link "outside" in its folder to the folder
//                               JWW_FOLDER_TARGET
//   JWW_FOLDER=replace-by-link  its folder moved away (to the same name with "-moved"), and a
//                               symbolic link to JWW_FOLDER_TARGET in its place
//   JWW_FOLDER=locked           a sub-folder "locked" with a file in it, without any permission
// Exit status 0 when it is done, 2 when the system would not do it.
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

int main() {
    const char* what = std::getenv("JWW_FOLDER");
    const char* target = std::getenv("JWW_FOLDER_TARGET");
    if (!what) return 2;
    std::error_code ec;
    const fs::path here = fs::current_path(ec);
    if (ec) return 2;
    if (std::strcmp(what, "link-inside") == 0 && target) {
        fs::create_directory_symlink(target, here / "outside", ec);
    } else if (std::strcmp(what, "replace-by-link") == 0 && target) {
        fs::path moved = here;
        moved += "-moved";
        fs::current_path(target, ec);
        if (!ec) fs::rename(here, moved, ec);
        if (!ec) fs::create_directory_symlink(target, here, ec);
    } else if (std::strcmp(what, "locked") == 0) {
        fs::create_directory(here / "locked", ec);
        std::ofstream(here / "locked" / "file") << "kept\n";
        if (!ec) fs::permissions(here / "locked", fs::perms::none, ec);
    } else {
        return 2;
    }
    return ec ? 2 : 0;
}
