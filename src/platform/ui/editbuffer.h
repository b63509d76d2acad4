#pragma once
// The text of a single edit with its caret and selection, counted in characters, as the
// operator sees them. Shared by edits and editable combo boxes.
#include <string>

class TEditBuffer {
public:
  std::u32string text;
  int anchor = 0;   // where the selection started
  int caret = 0;    // where it ends (the caret)

  int Length() const { return int(text.size()); }
  int SelStart() const { return anchor < caret ? anchor : caret; }
  int SelLength() const { return anchor < caret ? caret - anchor : anchor - caret; }
  std::u32string SelText() const { return text.substr(SelStart(), SelLength()); }
  void Select(int start, int length);
  void SelectAll() { Select(0, Length()); }
  void SetCaret(int pos, bool extend);
  // Replaces the selection by s and puts the caret after it.
  void ReplaceSelection(const std::u32string& s);
  bool Backspace();       // false when nothing changed
  bool DeleteForward();
  // Caret moves of Left, Right, Home and End; Shift extends the selection.
  bool MoveKey(int key, bool shift);
  void Assign(std::u32string t);   // caret to the start, no selection
};
