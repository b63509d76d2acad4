#include "products/etiquetas/uimpetq.h"

#include "core/dm/udm.h"
#include "core/forms/numedit.h"
#include "platform/os/os.h"
#include "platform/rtl/cp1252.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/inifiles.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "fimpetq.form.h"

TFImpEtq* FImpEtq = nullptr;

namespace {

const char* const kGondola = "GONDOLA";
const char* const kProduto = "PRODUTO";

// Why a label was not printed, in words for the clerk; a failure of the system below (no
// memory, a library fault) also goes to the program's log with its own text.
std::string NaoImpressa(const std::exception& e) {
  if (!dynamic_cast<const Exception*>(&e)) Application->LogException(e);
  return "Etiqueta não impressa: " + ExceptionText(e);
}

}  // namespace

TFImpEtq::TFImpEtq(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::fimpetq, formfiles::fimpetq_file);
  Label1.OnClick = Method(this, &TFImpEtq::Label1Click);
  labPrd.OnClick = Method(this, &TFImpEtq::Label1Click);
  labEtqPrd.OnClick = Method(this, &TFImpEtq::labEtqPrdClick);
  Button1.OnClick = Method(this, &TFImpEtq::Button1Click);
  OnShow = Method(this, &TFImpEtq::FormShow);
  OnKeyDown = Method(this, &TFImpEtq::FormKeyDown);

  imp.clear();
  edtQtd.SetText("");
}

TFImpEtq::~TFImpEtq() = default;

std::string TFImpEtq::ArquivoIni() { return ArquivoInstalado("c:\\pelmo\\QUIREL\\ret\\dat\\etiq.ini"); }

TCfgEtiqueta TFImpEtq::LeCfg(const std::string& secao) {
  const bool gondola = secao == kGondola;
  TIniFile ini(ArquivoIni());
  TCfgEtiqueta c;
  c.MODO = UpperCase(ini.ReadString(secao, "MODO", gondola ? "DIRETO" : "WINDOWS"));
  c.LING = UpperCase(ini.ReadString(secao, "LING", "PPLA"));
  c.TIPO = UpperCase(ini.ReadString(secao, "TIPO", gondola ? "CC" : "50X25X2"));
  // The printer keeps its case: here it may be a device path, and paths are case sensitive.
  c.IMPR = ini.ReadString(secao, "IMPR", "ARGOX");
  return c;
}

void TFImpEtq::GravaCfg(const std::string& secao, const TCfgEtiqueta& c) {
  try {
    TIniFile ini(ArquivoIni());
    ini.WriteString(secao, "MODO", c.MODO);
    ini.WriteString(secao, "LING", c.LING);
    ini.WriteString(secao, "TIPO", c.TIPO);
    ini.WriteString(secao, "IMPR", c.IMPR);
  } catch (const std::exception&) {
    // The settings stay as they were; the label itself was dealt with already.
  }
}

void TFImpEtq::FormShow(TObject*) {
  labPrd.Caption = dsc;
}

void TFImpEtq::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  switch (Key) {
    case VK_ESCAPE:
      Key = 0;
      Close();
      break;
    case VK_F2:
      Key = 0;
      ImprimeGondola();
      Close();
      break;
    case VK_F3:
      Key = 0;
      PreparaProduto();
      break;
    default:
      break;
  }
}

void TFImpEtq::Label1Click(TObject*) { ImprimeGondola(); }

void TFImpEtq::labEtqPrdClick(TObject*) { PreparaProduto(); }

void TFImpEtq::PreparaProduto() {
  TCfgEtiqueta c;
  try {
    c = LeCfg(kProduto);
    cmbMod.SetItemIndex(cmbMod.Items.IndexOf(c.TIPO));
  } catch (const std::exception&) {
    cmbMod.SetItemIndex(0);
  }
  panQtd.SetVisible(true);
  cmbVnd.SetItemIndex(0);
  cmbVnd.SetFocus();
}

void TFImpEtq::Button1Click(TObject*) {
  // No quantity (or 0) prints nothing and closes; a quantity that does not read is said and
  // stays typed, never taken as none or as another number. Nor is one beyond a label run (a
  // barcode scanned into the field), whose job would not even fit in memory.
  int64_t qtd = 0;
  if (!LeInteiro(edtQtd, "Quantidade inválida", qtd, 0, etiquetas::kMaxEtiquetas)) return;
  panQtd.SetVisible(false);
  if (qtd > 0) ImprimeProduto(int(qtd));
  Close();
}

etiquetas::TDados TFImpEtq::Dados() const {
  etiquetas::TDados d;
  d.dsc = dsc;
  d.cba = cba;
  d.val = val;
  d.inf = inf;
  d.imp = imp;
  d.nomFan = DM->CliPel.nomFan;
  d.nomEtq = DM->CliPel.nomEtq;
  d.comPreco = cmbVnd.Text() == "COM PRECO DE VENDA";
  return d;
}

bool TFImpEtq::Envia(const TCfgEtiqueta& c, const char* job, const etiquetas::TComandos& cmds) {
  std::string erro;
  ARGOX = std::make_unique<TRawPrint>();
  ARGOX->DeviceName = c.IMPR;
  ARGOX->JobName = job;
  ARGOX->OnError = [&erro](TRawPrint&, std::string& m) {
    if (erro.empty()) erro = m;
  };
  bool ok = ARGOX->OpenDevice();
  for (size_t i = 0; ok && i < cmds.size(); ++i) ok = ARGOX->WriteString(Utf8ToCp1252(cmds[i]));
  // A job that failed midway is still closed, so the queue does not keep half a label open.
  const bool fechou = ARGOX->CloseDevice();
  ok = ok && fechou;
  ARGOX.reset();
  if (!ok)
    ShowMessage("Etiqueta não impressa na impressora \"" + c.IMPR + "\"" + (erro.empty() ? "" : ": " + erro));
  return ok;
}

bool TFImpEtq::ImprimeGondola() {
  TCfgEtiqueta c{"DIRETO", "PPLA", "CC", "ARGOX"};
  bool enviado = false;
  try {
    c = LeCfg(kGondola);
    if (c.MODO != "DIRETO") {
      DM->ExcluiReport("PelEtq");
      ShowMessage("Etiqueta não impressa: o modo de impressão \"" + c.MODO + "\" não imprime etiquetas (use DIRETO)");
    } else {
      const etiquetas::TComandos cmds = etiquetas::Gondola(c.LING, Dados(), c.TIPO);
      if (cmds.empty())
        ShowMessage("Etiqueta não impressa: linguagem de impressora \"" + c.LING + "\" desconhecida");
      else
        enviado = Envia(c, "PELMO Etiq", cmds);
    }
  } catch (const std::exception& e) {
    ShowMessage(NaoImpressa(e));
  }
  GravaCfg(kGondola, c);
  // Only a label that reached the printer leaves the queue.
  if (enviado) DM->FazEtiqueta(Date(), cod, "IMP", Currency());
  return enviado;
}

bool TFImpEtq::ImprimeProduto(int qtd) {
  TCfgEtiqueta c{"WINDOWS", "PPLA", "50X25X2", "ARGOX"};
  bool enviado = false;
  const std::string modelo = Trim(cmbMod.Text());
  try {
    c = LeCfg(kProduto);
    if (c.MODO != "DIRETO") {
      ShowMessage("Etiqueta não impressa: o modo de impressão \"" + c.MODO + "\" não imprime etiquetas (use DIRETO)");
    } else {
      const etiquetas::TComandos cmds = etiquetas::Produto(c.LING, modelo, Dados(), qtd);
      if (cmds.empty())
        ShowMessage("Etiqueta não impressa: o modelo \"" + modelo + "\" não existe na linguagem \"" + c.LING + "\"");
      else
        enviado = Envia(c, "EtqPROD", cmds);
    }
  } catch (const std::exception& e) {
    ShowMessage(NaoImpressa(e));
  }
  c.TIPO = modelo;
  GravaCfg(kProduto, c);
  return enviado;
}
