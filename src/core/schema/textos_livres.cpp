// The free texts of the schema: the text columns the connection keeps as their first characters
// when a writer gives them more (TSQLConnection::SetFreeTexts). Names, addresses, descriptions and
// observations only: cut, they are still the beginning of what was written. Every other text
// column holds something a cut would turn into something else (a code, a key, a document's
// number or series, a CNPJ/CPF, a postal code, a registration, a phone, an e-mail address, a
// date or time written as text, a user's code, a password, a file's name or a folder, a
// setting's value, a flag) and is refused whole when it does not fit. A column added to the
// schema is therefore refused by default until it is listed here.
#include <sstream>

#include "core/schema/esquema.h"

namespace esquema {

namespace {

// Per table, its free-text columns. An address's number and complement are part of the address
// (the NF-e's nro holds "KM 120 GALPAO 3" as often as a number), and a branch's short and label
// names are names.
const char* const kTextosLivres[][2] = {
    {"cdbco000", "BcoNom"},
    {"cdcli000", "CliNom CliFan CliEnd CliEndNum CliBai CliPai CliMae CliPrf CliAte CliEndRef"},
    {"cdcli00t", "CliObs"},
    {"cdcmp000", "PreDsc"},
    {"cdcnj000", "CnjDsc"},
    {"cdcnt000", "CntDsc"},
    {"cdcnt001", "CntDsc"},
    {"cdcnv000", "CnvDsc"},
    {"cdcot000", "CotDsc CotObs"},
    {"cdcrt000", "CrtDsc"},
    {"cdcrtadm", "CrtDsc"},
    {"cdcup00d", "CupDsc"},
    {"cdcup00p", "PagNom"},
    {"cdent00do", "EntDsc"},
    {"cdent00n", "EntForNom"},
    {"cdent00o", "EntObs"},
    {"cdent00p", "EntDsc"},
    {"cdentnfe", "EntForNom"},
    {"cdfil000", "FilRaz FilFan FilRed FilEtq FilEnd FilEndNum FilBai FilCntNom FilCntEnd FilCntEndNum FilCntCmp "
                 "FilCntBai"},
    {"cdfil00c", "FilDsc"},
    {"cdfor000", "ForRaz ForFan ForEnd ForEndNum ForBai ForCid ForCon ForVnd"},
    {"cdgrp000", "GrpDsc"},
    {"cdgrp001", "GrpDsc"},
    {"cdhis010", "HisDsc"},
    {"cdicm000", "IcmDsc"},
    {"cdinv000", "InvObs"},
    {"cdmar000", "MarDsc"},
    {"cdmot000", "MotDsc"},
    {"cdnot000", "NotRaz NotEnd NotEndNum NotBai NotObs"},
    {"cdnot00p", "NotDSc"},
    {"cdorc000", "OrcNom OrcRaz"},
    {"cdpes000", "PesNom PesFan PesEnd PesEndNum PesCmp PesBai"},
    {"cdpes00t", "PesObs"},
    {"cdpet000", "PetNom PetCor PetCmp PetVetNom"},
    {"cdpre000", "PreDsc PreDsb PreBalSet"},
    {"cdpre00in", "PreInf"},
    {"cdprecrg", "PreDsc"},
    {"cdrac000", "RacNom"},
    {"cdsrv000", "SrvDsc"},
    {"cdsrv00o", "SrvDsc"},
    {"cdter000", "TerObs"},
    {"cdtrf000", "TrfDsc"},
    {"cdusu000", "UsuNom"},
    {"cdusuprf", "UsuNom UsuObs"},
    {"qrl080", "Nome"},
    {"qrl081", "BanCmp"},
    {"tbcid000", "CidNom CidNac"},
    {"tbema000", "EmaNom EmaAss"},
    {"tbrot000", "RotNom"},
    {"tbrotgrp", "GrpDsc"},
    {"tbtok000", "TokObs"},
    {"tbtip035", "TipDsc TipRed"},
};

// The type tables whose only free text is their description (TipDsc).
const char* const kDescricoes[] = {"tbtip000", "tbtip001", "tbtip002", "tbtip003", "tbtip004", "tbtip005",
                                   "tbtip006", "tbtip007", "tbtip008", "tbtip009", "tbtip010", "tbtip011",
                                   "tbtip012", "tbtip013", "tbtip014", "tbtip015", "tbtip016", "tbtip017",
                                   "tbtip018", "tbtip019", "tbtip021", "tbtip022", "tbtip023", "tbtip025",
                                   "tbtip026", "tbtip027", "tbtip028", "tbtip029", "tbtip030", "tbtip032",
                                   "tbtip033", "tbtip034", "tbtip036", "tbtip037", "tbtip038", "tbtip800",
                                   "tbtip801", "tbtip900", "tbtip901"};

std::vector<std::string> MontaTextosLivres() {
  std::vector<std::string> r;
  for (const auto& [tabela, colunas] : kTextosLivres) {
    std::istringstream s(colunas);
    for (std::string c; s >> c;) r.push_back(std::string(tabela) + "." + c);
  }
  for (const char* tabela : kDescricoes) r.push_back(std::string(tabela) + ".TipDsc");
  return r;
}

}  // namespace

const std::vector<std::string>& TextosLivres() {
  static const std::vector<std::string> lista = MontaTextosLivres();
  return lista;
}

}  // namespace esquema
