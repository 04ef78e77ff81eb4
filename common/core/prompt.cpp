#include "prompt.h"

namespace {
class SilentPrompt : public Prompt {
public:
    Button ask(Kind, const QString&, int buttons) override
    {
        for (Button b : { Button::Ok, Button::Yes, Button::No, Button::Cancel })
            if (buttons & int(b))
                return b;
        return Button::Ok;
    }
    void beep() override { }
};

SilentPrompt silent;
Prompt* current = &silent;
}

Prompt& prompt() { return *current; }

Prompt* setPrompt(Prompt* p)
{
    Prompt* old = current == &silent ? nullptr : current;
    current = p ? p : &silent;
    return old;
}
