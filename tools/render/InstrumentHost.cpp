#include "InstrumentHost.h"

#include "Lv2Host.h"
#include "VstHost.h"

namespace render {

std::unique_ptr<InstrumentHost> openInstrument(const std::filesystem::path& plugin)
{
    // "Tolvaren.lv2/" names the same bundle as "Tolvaren.lv2".
    const std::filesystem::path named = plugin.has_filename() ? plugin : plugin.parent_path();
    if (named.extension() == ".lv2")
        return std::make_unique<Lv2Host>(plugin);
    return std::make_unique<VstHost>(plugin);
}

}  // namespace render
