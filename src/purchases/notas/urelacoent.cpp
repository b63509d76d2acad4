// The entry follow-up reports.
#include "purchases/notas/urelacoent.h"

#include "core/dm/udm.h"
#include "platform/db/db.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "frelacoentana.form.h"
#include "frelacoentsnt.form.h"

#include <algorithm>

// Previews two reports over processed entries of a period. Each report's static PreparaDados only
// sets the provider and the query on a closed dataset; the caller must bind dti and dtf and open
// it, then point `dados` at it before calling Visualiza. The constructors differ in the template
// name and form file they pass on, and the shared base does the printing.
TFRelAcoEntSnt* FRelAcoEntSnt = nullptr;
TFRelAcoEntAna* FRelAcoEntAna = nullptr;

TFRelAcoEnt::TFRelAcoEnt(TComponent* owner, const char* modelo) : TForm(owner), modelo_(modelo) {}

bool TFRelAcoEnt::Visualiza() {
  bool ok = false;
  try {
    const std::string arq = DM->CarregaReport(modelo_);
    Rel.LoadFromFile(arq);
    Rel.SetDataSet(dados);
    Rel.SetVariable("nomCli", nomCli.empty() ? DM->CliPel.nomFan : nomCli);
    Rel.SetVariable("sub1", sub1);
    Rel.SetVariable("sub2", sub2);
    Rel.ShowReport();
    ok = true;
  } catch (const std::exception& e) {
    MessageDlg(ExceptionText(e), TMsgDlgType::mtError, mbOK);
  }
  // Reached after a failure as well, since the catch above swallows the exception, so what
  // CarregaReport produced is released either way.
  DM->ExcluiReport(modelo_);
  return ok;
}

TFRelAcoEntSnt::TFRelAcoEntSnt(TComponent* owner) : TFRelAcoEnt(owner, "RelAcoEntSnt") {
  LoadFormFile(*this, formfiles::frelacoentsnt, formfiles::frelacoentsnt_file);
}

void TFRelAcoEntSnt::PreparaDados(TClientDataSet& cds) {
  cds.Close();
  cds.Provider = &DM->qrRelNotEntSnt;
  // One line per entry: the accumulators are not read here, and joining them would repeat an
  // entry (and its value in the totals) once per accumulator row.
  cds.CommandText =
      "select n.EntFor,p.PesCod,n.EntIde,p.PesNom,p.PesCPFJ,n.EntNot,n.EntTot,n.EntDat,n.EntNotDt "
      "from cdent000 n left outer join cdfor000 f on (f.ForCod=n.EntFor) "
      "left outer join cdpes000 p on (p.PesCod=f.ForCad) "
      "where n.EntDat between :dti and :dtf and n.EntPrc='S' order BY p.PesNom,n.EntNot";
}

TFRelAcoEntAna::TFRelAcoEntAna(TComponent* owner) : TFRelAcoEnt(owner, "RelAcoEntAna") {
  LoadFormFile(*this, formfiles::frelacoentana, formfiles::frelacoentana_file);
}

void TFRelAcoEntAna::PreparaDados(TClientDataSet& cds) {
  cds.Close();
  cds.Provider = &DM->qrRelNotEntAna;
  // The left join to cdicm001 keeps an entry that has no accumulator rows, with those columns
  // null. An entry with several rows repeats its EntTot on each of them.
  cds.CommandText =
      "select n.EntFor,p.PesCod,n.EntIde,p.PesNom,p.PesCPFJ,n.EntNot,n.EntTot,n.EntDat,n.EntNotDt,"
      "i.IcmCFOP,i.IcmCST,i.IcmTot,i.IcmBas,i.IcmAlq,i.IcmVal,i.IcmIse,i.IcmBasST,i.IcmValST,i.IcmIPI,i.IcmDsn "
      "from cdent000 n left outer join cdfor000 f on (f.ForCod=n.EntFor) "
      "left outer join cdpes000 p on (p.PesCod=f.ForCad) "
      "left outer join cdicm001 i on (i.IcmFil=n.EntFil and i.IcmIde=n.EntIde) "
      "where n.EntDat between :dti and :dtf and n.EntPrc='S' "
      "group by n.EntFil,n.EntFor,n.EntIde,i.IcmCST,i.IcmCFOP,i.IcmAlq "
      "order by p.PesNom,n.EntDat,n.EntNot,i.IcmCST,i.IcmCFOP,i.IcmAlq";
  cds.AddCalculatedField("ForCPFJ", TFieldType::String, 20);
  // Captures nothing, so it stays valid after this static method returns.
  cds.OnCalcFields = [](TDataSet& d) {
    d.FieldByName("ForCPFJ").SetAsString(FormataCPFJ(d.FieldByName("PesCPFJ").AsString()));
  };
}

std::string FormataCPFJ(const std::string& texto) {
  const std::string t = Trim(texto);
  if (t.empty()) return texto;
  for (char c : t)
    if (c < '0' || c > '9') return texto;
  // The mask follows the trimmed length, zeros included, before they are stripped: "191" gives
  // "000.000.001-91", while "00000000000191" gives "00.000.000/0001-91".
  std::string d = t;
  // The number's digits, padded to the mask's width.
  const size_t largura = t.size() > 11 ? 14 : 11;
  // For a text of zeros alone the search returns npos; min limits it to the size, and the padding
  // below refills the mask.
  d.erase(0, std::min(d.find_first_not_of('0'), d.size()));
  if (d.size() < largura) d.insert(0, largura - d.size(), '0');
  // Sixteen digits "1234567890123456" leave "12" in front, giving "1234.567.890/1234-56".
  const size_t extra = d.size() - largura;   // digits beyond the mask stay in front
  const std::string p = d.substr(0, extra), m = d.substr(extra);
  if (largura == 14)
    return p + m.substr(0, 2) + "." + m.substr(2, 3) + "." + m.substr(5, 3) + "/" + m.substr(8, 4) + "-" + m.substr(12);
  return p + m.substr(0, 3) + "." + m.substr(3, 3) + "." + m.substr(6, 3) + "-" + m.substr(9);
}
