/*
 * Records each dialog and message a test provokes, and answers the dialogs from the scripted
 * queues through one shared helper.
 */
#include "ScriptedPlatform.h"

namespace {

std::optional<QString> nextAnswer(QList<std::optional<QString>>& answers, int& unanswered)
{
    if (answers.isEmpty()) {
        ++unanswered;
        return std::nullopt;
    }
    return answers.takeFirst();
}

} // namespace

std::optional<QString> ScriptedPlatform::openFileName(const QString& filter, const QString& initialFolder)
{
    openCalls += DialogCall{filter, initialFolder};
    return nextAnswer(openAnswers, unansweredDialogs);
}

std::optional<QString> ScriptedPlatform::saveFileName(const QString& filter, const QString& initialFolder)
{
    saveCalls += DialogCall{filter, initialFolder};
    return nextAnswer(saveAnswers, unansweredDialogs);
}

void ScriptedPlatform::messageBox(const QString& text, const QString& caption)
{
    // Stored before the handler runs, so a handler that looks at `messages` already finds this
    // one.
    messages += Message{text, caption};
    if (onMessage)
        onMessage(messages.last());
}
