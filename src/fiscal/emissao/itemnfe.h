#pragma once
// TItemNfe: writes one item of an outgoing NF-e into cdnot00d from values set on its fields,
// with the item's taxes worked out from the issuer's regime, the item's tax class and the
// note's nature (the Terc column set; no IPI, no industry or interstate rule). The imports of
// the issue screen make one per import and call limpa, the fields and Processa for each line.
#include <string>

#include "core/dm/ustructs.h"

class TItemNfe {
public:
  // The issuer (regime and state) is read for branch `fil`.
  TItemNfe(int fil, int pes, const TNatOp& nat, int ord);

  TNatOp NatOp;
  int fil = 0, ord = 0;
  int Item = 0;              // NotSeq to update; 0 inserts (the database numbers it)
  int Cod = 0;               // product code
  std::string Ean;           // the code or barcode as imported
  std::string Und;
  int Emb = 0;
  double Qtd = 0, Unt = 0, Tot = 0, Des = 0;
  std::string Dsc, Ncm, CEST, Ori, Tip;
  std::string CFOP, TipIte = "00";
  double Mva = 0;
  int Imp = 0;
  double Alq = 0, Bas = 0;
  std::string Icm;           // "II" exempt, "FF" substitution, anything else taxed
  double AlqST = 0, BasST = 0;
  int ImpST = 0;
  double Iss = 0;
  std::string est;           // the issuer's state
  std::string CrtDst = "1", EstDst = "SP";
  int PesDst = 0;

  void limpa();
  // The statement of the current line (the product looked up for its ICMS rate and reduction).
  std::string Sentenca();
  // Runs it: 0, or -1 when the statement failed.
  int Processa();
  // -1 when the commercial quantity is not positive, else 0; writes nothing.
  int grava();

private:
  std::string CRT;
  TIteNfePrd coml, trib;
  double cst = 0;
  void Quantidades();
};
