#pragma once
// Block 9 closes the file: 9001, one 9900 per register code with its number of lines, 9990 with
// the lines of block 9 and 9999 with the lines of the whole file. The component fills the 9900
// list while it writes the other blocks; this writer only formats.
#include "sped/sped_base.h"

#include <memory>
#include <string>

namespace sped {

class TRegistro9001 : public TOpenBlocos {};

class TRegistro9900 {
public:
  std::string REG_BLC;
  int QTD_REG_BLC = 0;
};
using TRegistro9900List = TRegistroLista<TRegistro9900>;

class TRegistro9990 {
public:
  int QTD_LIN_9 = 0;
};

class TRegistro9999 {
public:
  int QTD_LIN = 0;
};

class TBloco_9 : public TSPED {
public:
  TBloco_9();

  TRegistro9001& Registro9001() { return *r9001_; }
  TRegistro9900List& Registro9900() { return *r9900_; }
  TRegistro9990& Registro9990() { return *r9990_; }
  TRegistro9999& Registro9999() { return *r9999_; }

  void LimpaRegistros() override;

  void WriteRegistro9001();
  void WriteRegistro9900();
  void WriteRegistro9990();
  void WriteRegistro9999();

private:
  void Cria();
  std::unique_ptr<TRegistro9001> r9001_;
  std::unique_ptr<TRegistro9900List> r9900_;
  std::unique_ptr<TRegistro9990> r9990_;
  std::unique_ptr<TRegistro9999> r9999_;
};

}  // namespace sped
