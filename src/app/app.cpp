#include "app/app.h"

#include <cstdio>

#include "app/screen_loop.h"
#include "app/startup.h"
#include "core/state.h"
#include "inventory/inventory_screen.h"
#include "platform/console.h"
#include "shop/shop_screen.h"
#include "store/config_file.h"
#include "ui/screen_frame.h"

namespace {

const ScreenEntry kScreens[] = {
    {CodeInventory, EnterInventoryScreen},
    {CodeShop, EnterShopScreen},
};

}  // namespace

int RunProgram(const std::string& programPath, Backend* backend) {
    ConsoleAttach(backend);
    if (!ConsoleOpen()) {
        std::printf("%s does not run on this display.\n", programPath.c_str());
        return ExitDisplay;
    }
    int status = ExitOk;
    if (StartUp(programPath)) {
        // Both screens draw inside the one frame, drawn once.
        DrawFrame();
        RunScreens(kScreens, CodeInventory);
    } else {
        status = ExitStartFailed;
    }
    ConsoleClose();
    ConfigFree();
    return status;
}
