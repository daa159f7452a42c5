#include "platform/ui/Ui.h"

#include <exception>
#include <new>

#include "platform/base/Error.h"

namespace platform {

bool Ui::RunHandler(const Handler& handler) {
    if (!handler) return true;
    try {
        handler();
        return true;
    } catch (const std::bad_alloc&) {
        ShowErrorBox(title_, ErrorBoxText("Out of memory"));
    } catch (const std::exception& e) {
        ShowErrorBox(title_, ErrorBoxText(e.what()));
    }
    return false;
}

}  // namespace platform
