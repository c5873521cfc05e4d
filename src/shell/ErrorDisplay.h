#pragma once

#include <QString>

#include <exception>
#include <utility>

namespace quill {

// The text the error display shows: the message with a "." added when its last character sorts
// after ".".
QString errorDisplayText(const QString& message);

// The application's error display: a message box with the error's text and one OK button.
void ShowException(const QString& message);

// The message an error carries; an error of unknown type has an empty message.
QString errorMessage(std::exception_ptr error);

// An error that ended a handler. While the program runs it is shown and the program goes on;
// during start-up the first one is kept for the entry routine, which shows it and ends.
void reportHandlerError(std::exception_ptr error);
std::exception_ptr takeStartUpError();

// Runs one event handler. No exception may cross Qt's frames, so every handler that Qt calls
// (slots, event overrides) runs through this.
template <typename Handler>
void runHandler(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        reportHandlerError(std::current_exception());
    }
}

// A slot that runs `method` of `object` through runHandler.
template <typename Object>
auto handler(Object* object, void (Object::*method)())
{
    return [object, method] { runHandler([&] { (object->*method)(); }); };
}

} // namespace quill
