#pragma once

#include "prompt.h"

#include <QString>

// For the scope of one file's open: every message that does not name the file names it on a line
// of its own after the text, so that a report at start-up says which file it is about. Installed
// over the current prompt and taken off again at the end of the scope.
class NamingPrompt : public Prompt {
public:
    explicit NamingPrompt(QString path);
    ~NamingPrompt() override;
    NamingPrompt(const NamingPrompt&) = delete;
    NamingPrompt& operator=(const NamingPrompt&) = delete;
    Button ask(Kind kind, const QString& text, int buttons) override;
    void beep() override { m_inner->beep(); }

private:
    QString m_path;
    Prompt* m_inner;
};
