#include "app/fontconfigurationpreload.h"

#ifdef UPGRADE_WITH_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

FontConfigurationPreload::FontConfigurationPreload()
{
#ifdef UPGRADE_WITH_FONTCONFIG
    // Should it fail, the font database's own first call reads the configuration as before.
    reader = std::thread([] { FcInit(); });
#endif
}

FontConfigurationPreload::~FontConfigurationPreload()
{
    wait();
}

void FontConfigurationPreload::wait()
{
    if (reader.joinable())
        reader.join();
}
