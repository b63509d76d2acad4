#pragma once
// TGener: the object a combo-box item carries, an integer key and a text key.
#include <string>
#include <utility>

class TGener {
public:
  TGener(int Int, std::string Str) : FIPar(Int), FSPar(std::move(Str)) {}
  int ipar() const { return FIPar; }
  const std::string& spar() const { return FSPar; }

private:
  int FIPar;
  std::string FSPar;
};
