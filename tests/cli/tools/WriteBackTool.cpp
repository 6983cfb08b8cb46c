// A tool that hands everything back as it came: every stored entity written back unchanged
// (S_EntAllp with nothing overridden), then the names of the layer groups and layers as comments,
// so that every text of the hand-over file meets the reply. Its folder is its own, as the host
// gives it.
#include <string>

#include "handover/JwwGaibu.h"
#include "platform/FileSystem.h"

int main() {
    const std::u16string folder = platform::FolderOf(platform::ProgramFileName());
    if (folder.empty()) return 1;
    const std::u16string file = folder + u"JWC_TEMP.TXT";
    JwwGaibu::TJGdata g;
    g.OpenTempFile(file);
    g.S_Init();
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
    for (const std::vector<std::u16string>* names : {&g.LGrpName, &g.LayName})
        for (const std::u16string& name : *names)
            if (!name.empty()) g.S_Comment(name);
    g.SaveTempFile(file);
    return 0;
}
