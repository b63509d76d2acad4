#pragma once
// The way screens are opened: created into their global instance variable when it is empty,
// and, when the opener is done with them, destroyed with the global emptied (also when a
// handler raised meanwhile).
#include "platform/ui/forms.h"

template <class T>
class TInstancia {
public:
  explicit TInstancia(T*& global) : global_(global) {
    if (!global_) global_ = NewForm<T>(nullptr).release();
  }
  ~TInstancia() {
    delete global_;
    global_ = nullptr;
  }
  TInstancia(const TInstancia&) = delete;
  TInstancia& operator=(const TInstancia&) = delete;
  T* operator->() const { return global_; }
  T& operator*() const { return *global_; }

private:
  T*& global_;
};
