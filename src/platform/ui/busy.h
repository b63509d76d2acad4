#pragma once
// The program waiting with its windows live (docs/DESIGN.md, "UI model and windows"): while a
// handler pumps messages (TApplication::ProcessMessages, ShowProgress) or a long operation waits
// (a pause before asking the tax authority again, the time a mail's success stays shown), the
// windows repaint, show their progress and fire their timers, but take no input: a click, a key
// or a window's close reaching the model then is refused, as under a modal screen. Nothing the
// operator does can so run another action of a screen in the middle of one, freeing or changing
// what the waiting operation holds (the document it sends, the row it works on). A modal screen
// opened meanwhile takes its input as usual until it closes.
class TForm;

class TBusy {
public:
  TBusy();
  ~TBusy();
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;
  // Whether the program waits now.
  static bool Now();
};

// A modal screen's loop: input is taken again, whatever wait it was opened from, and the wait
// goes on when the screen closes.
class TBusyPaused {
public:
  TBusyPaused();
  ~TBusyPaused();
  TBusyPaused(const TBusyPaused&) = delete;
  TBusyPaused& operator=(const TBusyPaused&) = delete;

private:
  int saved_;
};

// Whether the operator's input for f is taken now: no modal screen is over it and the program
// is not waiting.
bool TakesInput(const TForm* f);
