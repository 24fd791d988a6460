/*
 * Keeps one replaceable end handler and one flag that tells the windows the program is ending.
 */
#include "core/ui/ProgramEnd.h"

#include <QCoreApplication>

namespace tv::core::ui {
namespace {

EndProgramHandler &handler()
{
    static EndProgramHandler h;
    return h;
}

bool ending = false;

} // namespace

void endProgram(int code)
{
    // Set before the handler runs, so code it triggers already sees programEnding() as true.
    ending = true;
    if (handler())
        handler()(code);
    else
        QCoreApplication::exit(code); // leaves nested (modal) loops as well
}

bool programEnding()
{
    return ending;
}

EndProgramHandler setEndProgramHandler(EndProgramHandler h)
{
    EndProgramHandler previous = std::move(handler());
    handler() = std::move(h);
    return previous;
}

void resetProgramEnding()
{
    ending = false;
}

} // namespace tv::core::ui
