/*
 * Runs one event handler under a guard that shows any std::exception it throws in an error box
 * titled with title_.
 */
#include "platform/Ui.h"

#include <exception>
#include <new>

#include "platform/Error.h"

namespace platform {

void Ui::RunHandler(const Handler& handler) {
    if (!handler) return;
    try {
        handler();
    } catch (const std::bad_alloc&) {
        ShowErrorBox(title_, ErrorBoxText("Out of memory"));
    } catch (const std::exception& e) {
        ShowErrorBox(title_, ErrorBoxText(e.what()));
    }
}

}  // namespace platform
