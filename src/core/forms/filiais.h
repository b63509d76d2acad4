#pragma once
// Branch lists of the screens. Each item shows a branch and carries its code (TGener), so codes
// with gaps (1, 3, ...) are found by code, never by the item's position. One rule says who may
// look at or act for another branch than the current one: the right "TRCFIL".
#include <string>

class TComboBox;

// The item of branch `fil` (-1 when absent), and the branch code of the chosen item (0 when none
// is chosen or the item carries no code, such as "TODOS").
int ItemDaFilial(const TComboBox& cmb, int fil);
int FilialDoItem(const TComboBox& cmb);

// Whether the operator may choose another branch than the current one.
bool PodeTrocarFilial();
// A branch list as the operator may use it: without "TRCFIL" it is set on the current branch
// (DM->mLoja), "TODOS" included, and disabled. True when the operator may choose freely.
bool LimitaFilial(TComboBox& cmb);

// The name above the pages of a report whose figures are those of branch `fil` (0: every
// branch): the branch's trade name (its company or short name when it has none) or, for every
// branch, each branch's, " / " between them, each name once; never the current branch's name
// over another's figures. Empty when the branch is unknown or the read fails.
std::string NomeDasFiliais(int fil);
