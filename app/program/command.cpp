/*
 * Runs a command, turning any exception into a prompt error; true only when it returned normally.
 */
#include "command.h"

#include "prompt.h"

#include <QString>

#include <exception>
#include <new>

bool runCommand(const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        prompt().error(QStringLiteral("Out of memory."));
    } catch (const std::exception& e) {
        prompt().error(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        prompt().error(QStringLiteral("The command failed."));
    }
    return false;
}
