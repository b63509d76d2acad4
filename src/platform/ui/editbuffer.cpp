/*
 * Edits a text through two positions, anchor and caret, which are equal when nothing is selected.
 * Moves clamp both to the text, and edits leave them together at the place of the change.
 */
#include "platform/ui/editbuffer.h"

#include <algorithm>

#include "platform/ui/types.h"

void TEditBuffer::Select(int start, int length) {
  // The start is clamped first because the room left for the length depends on it: in a text of 5,
  // Select(3, 10) selects 2.
  start = std::clamp(start, 0, Length());
  length = std::clamp(length, 0, Length() - start);
  anchor = start;
  caret = start + length;
}

void TEditBuffer::SetCaret(int pos, bool extend) {
  caret = std::clamp(pos, 0, Length());
  if (!extend) anchor = caret;
}

void TEditBuffer::ReplaceSelection(const std::u32string& s) {
  int st = SelStart();
  text.replace(st, SelLength(), s);
  anchor = caret = st + int(s.size());
}

bool TEditBuffer::Backspace() {
  if (SelLength() > 0) {
    ReplaceSelection(U"");
    return true;
  }
  if (caret == 0) return false;
  text.erase(caret - 1, 1);
  anchor = --caret;
  return true;
}

bool TEditBuffer::DeleteForward() {
  if (SelLength() > 0) {
    ReplaceSelection(U"");
    return true;
  }
  if (caret >= Length()) return false;
  text.erase(caret, 1);
  return true;
}

bool TEditBuffer::MoveKey(int key, bool shift) {
  switch (key) {
    case VK_LEFT:
      // Without Shift, an arrow collapses the selection to its edge instead of moving one
      // character.
      if (!shift && SelLength() > 0) SetCaret(SelStart(), false);
      else SetCaret(caret - 1, shift);
      return true;
    case VK_RIGHT:
      if (!shift && SelLength() > 0) SetCaret(SelStart() + SelLength(), false);
      else SetCaret(caret + 1, shift);
      return true;
    case VK_HOME: SetCaret(0, shift); return true;
    case VK_END: SetCaret(Length(), shift); return true;
    default: return false;
  }
}

void TEditBuffer::Assign(std::u32string t) {
  text = std::move(t);
  anchor = caret = 0;
}
