/*
 * Runs a callback and turns any exception it throws into the application's default error box, so
 * none escapes.
 */
#include "platform/Guard.h"

#include "platform/Application.h"

#include <QString>

#include <exception>

void Guarded(const std::function<void()> &body) noexcept
{
    try {
        body();
    } catch (const std::exception &error) {
        ShowDefaultErrorBox(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowDefaultErrorBox(QStringLiteral("Unknown error"));
    }
}
