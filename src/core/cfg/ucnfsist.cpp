#include "core/cfg/ucnfsist.h"

#include <algorithm>

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/uobj.h"
#include "core/funcs/email.h"
#include "core/funcs/funcoes.h"
#include "core/funcs/instalacao.h"
#include "core/forms/filiais.h"
#include "platform/fiscal/leiaute_sped.h"
#include "platform/fiscal/validador.h"
#include "platform/os/os.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/formfile.h"
#include "platform/xml/certificado.h"
#include "ucnfsist.form.h"

TFCfgSist* FCfgSist = nullptr;

namespace {

enum { libA3 = 0, libA1 = 1 };

const char* const kSemA3 =
    "Certificados A3 (cartão ou token) não estão disponíveis nesta instalação: use um certificado A1 (arquivo PFX).";

std::string Flag(const TCheckBox& c) { return QuotedStr(c.Checked() ? "S" : "N"); }

std::string Campo(TDataSet& q, const char* nome) { return q.FieldByName(nome).AsString(); }

// The key of a code table's item exactly as the table spells it ("01"), for the columns other
// programs compare as text.
std::string ChaveItem(const TComboBox& cmb) {
  const int i = cmb.ItemIndex();
  if (i < 0 || i >= cmb.Items.Count()) return "";
  auto g = cmb.Items.Object<TGener>(i);
  return g ? g->spar() : "";
}

// The branch as the issuer lookup gives it; that lookup finds nothing for a branch whose city
// is not in tbcid000 (a new installation has no cities yet), and then the branch's row alone
// gives what this screen needs: the mail account and the CNPJ.
TCli DadosFilial(int fil) {
  TCli c = DM->PegaDadosEmi(fil);
  return c.cod != 0 ? c : DM->PegaContaFilial(fil);
}

}  // namespace

TFCfgSist::TFCfgSist(TComponent* owner) : TFormPadrao(owner) {
  LoadFormFile(*this, formfiles::ucnfsist, formfiles::ucnfsist_file);
  cdsCrt.Name = "cdsCrt";
  dsCrt.DataSet = &cdsCrt;
  qrModPag.Name = "qrModPag";
  qrModPag.SQL.Add("select TipCod,TipDsc from tbtip037 order by TipCod");
  qrModFrt.Name = "qrModFrt";
  qrModFrt.SQL.Add("select TipCod,TipDsc from tbtip038 order by TipCod");

  OnShow = Method(this, &TFCfgSist::FormShow);
  OnKeyDown = Method(this, &TFCfgSist::FormKeyDown);
  cmbFil.OnClick = Method(this, &TFCfgSist::cmbFilClick);
  btnSalvarConfig.OnClick = Method(this, &TFCfgSist::btnSalvarConfigClick);
  cmdTstCfg.OnClick = Method(this, &TFCfgSist::cmdTstCfgClick);
  cmdPesquisarCertificado.OnClick = Method(this, &TFCfgSist::cmdPesquisarCertificadoClick);
  cmdPesquisarPFX.OnClick = Method(this, &TFCfgSist::cmdPesquisarPFXClick);
  edtCrtSen.OnExit = Method(this, &TFCfgSist::edtCrtSenExit);
  dbgCrt.OnKeyDown = Method(this, &TFCfgSist::dbgCrtKeyDown);
  cmbLibSeg.OnClick = Method(this, &TFCfgSist::cmbLibSegClick);
  cmbCntEst.OnExit = Method(this, &TFCfgSist::cmbCntEstClick);
  cmbCntCid.OnExit = Method(this, &TFCfgSist::cmbCntCidExit);
  // A choice counts when it is made: the save may come without the list ever being left (another
  // page chosen first).
  cmbCntEst.OnSelect = Method(this, &TFCfgSist::cmbCntEstClick);
  cmbCntCid.OnSelect = Method(this, &TFCfgSist::cmbCntCidExit);
  cmbAmb.OnExit = Method(this, &TFCfgSist::cmbAmbExit);
  pgCfgEma.OnChange = Method(this, &TFCfgSist::pgCfgEmaChange);
  for (TEdit* e : {&edtEma, &edtSmtpHost, &edtSmtpPort, &edtSmtpUser, &edtSmtpPass})
    e->OnChange = Method(this, &TFCfgSist::edtEmaChange);
  for (TCheckBox* c : {&ckbSSL, &ckbTLS}) c->OnClick = Method(this, &TFCfgSist::edtEmaChange);
}

TFCfgSist::~TFCfgSist() {
  if (modPagto) modPagto->KillObj();
  if (modFrete) modFrete->KillObj();
}

void TFCfgSist::FormShow(TObject* Sender) {
  TFormPadrao::FormShow(Sender);
  qrModPag.Connection = qrModFrt.Connection = &DM->dbQUIREL;

  // 1. The branches, the current one chosen.
  cmbFil.Clear();
  int atual = -1;
  DM->FazConsult("select * from cdfil000 order by FilCod");
  TSQLQuery& q = DM->qrConsult;
  if (q.Active())
    for (q.First(); !q.Eof(); q.Next()) {
      const int cod = int(q.FieldByName("FilCod").AsInteger());
      const int i = cmbFil.Items.Add(Campo(q, "FilRed"));
      cmbFil.Items.SetObject(i, std::make_shared<TGener>(cod, ""));
      if (atual < 0 && Campo(q, "FilAtu") == "S") atual = i;
    }
  if (atual < 0 && cmbFil.Items.Count() > 0) atual = 0;
  cmbFil.SetItemIndex(atual);
  if (atual >= 0) fil = cmbFil.Items.Object<TGener>(atual)->ipar();
  // 2. Other branches only with "TRCFIL".
  if (!PodeTrocarFilial() || cmbFil.Items.Count() <= 1) {
    if (fil == 0) fil = DM->mLoja;
    cmbFil.SetEnabled(false);
  }
  // 3. The default payment and freight lists ("D": the code as a number to find the item, as
  // text to store it).
  modPagto = std::make_unique<TFillCmb>(qrModPag, "TipDsc", "TipCod", "TipCod", "D");
  modPagto->Fill(cmbModPagto);
  modFrete = std::make_unique<TFillCmb>(qrModFrt, "TipDsc", "TipCod", "TipCod", "D");
  modFrete->Fill(cmbModFrete);
  // 4.
  CarregaFilial();
}

void TFCfgSist::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  Close();
}

void TFCfgSist::cmbFilClick(TObject*) {
  const int i = cmbFil.ItemIndex();
  if (i < 0) return;
  fil = cmbFil.Items.Object<TGener>(i)->ipar();
  CarregaFilial();
}

void TFCfgSist::CarregaFilial() {
  carregando_ = true;
  struct Fim {
    bool& b;
    ~Fim() { b = false; }
  } fim{carregando_};

  DM->FazConsult(
      "select f.FilEma   ,f.FilSmt      ,f.FilSmtPrt   ,f.FilSmtUsr,f.FilSmtSen      ,f.FilSmtSSL,f.FilSmtTls      "
      ",f.FilPrtSeg,f.FilDFeLibSeg,f.FilDFeHabTrc      ,f.FilCerSer,f.FilCerSen      ,f.FilModPag,f.FilModFrt      "
      ",f.FilCntNom,f.FilCntEma   ,f.FilCntECC   ,f.FilCntEmC      ,f.FilCntCpf,f.FilCntCrc   ,f.FilCntCgc      "
      ",f.FilCntCep,f.FilCntEnd   ,f.FilCntEndNum      ,f.FilCntCmp,f.FilCntBai   ,f.FilCntTel      ,f.FilCntEmC,"
      "f.FilCntEst   ,f.FilCntCid      ,f.FilAmb   ,f.FilNotSer   ,f.FilNfeVer   ,f.FilNfeNPr,f.FilNfeNHo      "
      ",c.CidNom   ,c.CidEst from cdfil000 f left outer join tbcid000 c on (c.CidCod=f.FilMunIBG) where f.FilCod=" +
      std::to_string(fil));
  TSQLQuery& q = DM->qrConsult;
  const bool tem = q.Active() && !q.IsEmpty();
  if (tem) q.First();
  auto txt = [&](const char* c) { return tem ? Campo(q, c) : std::string(); };

  // 2. State "SP" and its cities first.
  cmbCntEst.SetItemIndex(cmbCntEst.Items.IndexOf("SP"));
  DM->PegaMunEst("SP", cmbCntCid);
  // 3.
  edtEma.SetText(txt("FilEma"));
  edtSmtpHost.SetText(txt("FilSmt"));
  edtSmtpPort.SetText(txt("FilSmtPrt"));
  edtSmtpUser.SetText(txt("FilSmtUsr"));
  edtSmtpPass.SetText(txt("FilSmtSen"));
  ckbSSL.SetChecked(txt("FilSmtSSL") == "S");
  ckbTLS.SetChecked(txt("FilSmtTls") == "S");
  ckbHabTrc.SetChecked(txt("FilDFeHabTrc") == "S");
  edtCntNom.SetText(txt("FilCntNom"));
  edtCntEma.SetText(txt("FilCntEma"));
  edtCntEmaCC.SetText(txt("FilCntECC"));
  edtCntEmC.SetText(txt("FilCntEmC"));
  edtCntCpf.SetText(txt("FilCntCpf"));
  edtCntCrc.SetText(txt("FilCntCrc"));
  edtCntCnpj.SetText(txt("FilCntCgc"));
  edtCntCep.SetText(txt("FilCntCep"));
  edtCntEnd.SetText(txt("FilCntEnd"));
  edtCntEndNum.SetText(txt("FilCntEndNum"));
  edtCntEndCmp.SetText(txt("FilCntCmp"));
  edtCntBai.SetText(txt("FilCntBai"));
  edtCntTel.SetText(txt("FilCntTel"));
  edtNotSer.SetText(txt("FilNotSer"));
  edtNFePrd.SetText(txt("FilNfeNPr"));
  edtNFeHom.SetText(txt("FilNfeNHo"));
  nprCarregado_ = Trim(edtNFePrd.Text());
  nhoCarregado_ = Trim(edtNFeHom.Text());
  const std::string est = txt("FilCntEst"), cid = txt("FilCntCid"), prtSeg = txt("FilPrtSeg"),
                    amb = txt("FilAmb"), modPag = txt("FilModPag"), modFrt = txt("FilModFrt"),
                    versao = txt("FilNfeVer");
  // 4. The accountant's city in its state.
  cidCarregada_ = cid;
  estCarregado_ = est.empty() ? "SP" : est;
  const TMunic mun = DM->PegaDadosMunIBGE(cid);
  if (!est.empty() && est != "SP") DM->PegaMunEst(est, cmbCntCid);
  if (!est.empty()) cmbCntEst.SetItemIndex(cmbCntEst.Items.IndexOf(est));
  cmbCntCid.SetItemIndex(DM->AchaCmb(mun.nom, cmbCntCid.Items));
  // 5. A1 whatever the stored library letter says: the store of A3 certificates is not here.
  cmbPrtSeg.SetItemIndex(int(StrToIntDef(prtSeg, 0)));
  cmbAmb.SetItemIndex(int(StrToIntDef(amb, 0)));
  cmbLibSeg.SetItemIndex(libA1);
  // 6. Codes compared as numbers, so rows stored as "1" find the item "01".
  auto acha = [](TFillCmb& f, const std::string& cod) {
    try {
      return f.AchaCmbObj(Trim(cod), "N");
    } catch (const std::exception&) {
      return -1;
    }
  };
  cmbModPagto.SetItemIndex(acha(*modPagto, modPag));
  cmbModFrete.SetItemIndex(acha(*modFrete, modFrt));
  const int v = cmbVrsNFe.Items.IndexOf(versao);
  cmbVrsNFe.SetItemIndex(v >= 0 ? v : cmbVrsNFe.Items.IndexOf("4.00"));
  // 7.
  cmbCntEstClick(nullptr);
  cmbLibSegClick(nullptr);
  edtCrtSer.SetText("");
  edtCrtSen.SetText("");
  edtCrtPFX.SetText("");
  crt = TCrtDig{};
  cdsCrt.Close();
  cdsCrt.ParamByName("cod").SetAsInteger(fil);
  pgCfgEma.SetActivePage(&tsEma);
  // What was just read is what the server holds: the test may run.
  cmdTstCfg.SetEnabled(true);
}

void TFCfgSist::cmbCntEstClick(TObject*) {
  try {
    const std::string cidade = cmbCntCid.Text();
    DM->PegaMunEst(cmbCntEst.Text(), cmbCntCid);
    cmbCntCid.SetItemIndex(DM->AchaCmb(cidade, cmbCntCid.Items));
    cmbCntCidExit(nullptr);
  } catch (const std::exception&) {
  }
}

void TFCfgSist::cmbCntCidExit(TObject*) {
  const int i = cmbCntCid.ItemIndex();
  auto g = i >= 0 && i < cmbCntCid.Items.Count() ? cmbCntCid.Items.Object<TGener>(i) : nullptr;
  // A stored city the list does not hold (a city table still empty) stays stored while its state
  // is the one shown.
  CidIBGE = g ? std::to_string(g->ipar()) : cmbCntEst.Text() == estCarregado_ ? cidCarregada_ : "";
}

void TFCfgSist::cmbAmbExit(TObject*) {
  if (cmbAmb.ItemIndex() > 0) return;
  ShowMessage("Erro na Seleção de Ambiente");
  cmbAmb.SetFocus();
}

void TFCfgSist::edtEmaChange(TObject*) {
  if (!carregando_) cmdTstCfg.SetEnabled(false);
}

void TFCfgSist::SomenteA1() {
  ShowMessage(kSemA3);
  cmbLibSeg.SetItemIndex(libA1);
}

void TFCfgSist::cmbLibSegClick(TObject* Sender) {
  if (Sender && cmbLibSeg.ItemIndex() == libA3) SomenteA1();
  const bool a1 = cmbLibSeg.ItemIndex() == libA1;
  edtCrtPFX.SetEnabled(a1);
  cmdPesquisarPFX.SetEnabled(a1);
  // The serial is read from the chosen file; it is typed only for store certificates.
  edtCrtSer.SetEnabled(!a1);
  cmdPesquisarCertificado.SetEnabled(!a1);
}

void TFCfgSist::pgCfgEmaChange(TObject*) {
  if (pgCfgEma.ActivePage() == &tsCrt) AbreCertificados();
}

void TFCfgSist::AbreCertificados() {
  cdsCrt.Close();
  cdsCrt.Provider = &DM->qrCrtDig;
  cdsCrt.ParamByName("cod").SetAsInteger(fil);
  cdsCrt.Open();
}

namespace {
// A PFX holds a key and its chain: a few kilobytes. A file far beyond is not one, and is not read.
constexpr int64_t kMaiorCertificado = 1024 * 1024;
}  // namespace

void TFCfgSist::ChecaCertificado(const std::string& letra, TCrtDig& rec, std::string* motivo) {
  auto avisa = [motivo](const std::string& texto) {
    if (motivo) *motivo = texto;
    else ShowMessage(texto);
  };
  if (edtCrtSen.Text().empty()) {
    edtCrtSen.SetFocus();
    return;
  }
  rec.Sen = edtCrtSen.Text();
  rec.NumSer.clear();
  if (letra == "O") {
    try {
      // The path as the installation writes it ("c:\pelmo\quirel\cert\loja1.pfx") names the
      // same file here as everywhere else.
      const std::string bytes = LoadRegularFile(MapPath(edtCrtPFX.Text()), kMaiorCertificado);
      TCertificadoA1 c = TCertificadoA1::CarregarPFX(bytes, rec.Sen);
      edtCrtSer.SetText(c.NumeroSerie());
      rec.NumSer = c.NumeroSerie();
      rec.Valid = c.Validade();
      rec.libSeg = "O";
      rec.PFX = edtCrtPFX.Text();
      rec.PFXDados = bytes;
      // The branch's CNPJ may be stored with its punctuation.
      const std::string cnpj = SoNumeros(c.CNPJ());
      if (cnpj.empty() || cnpj != SoNumeros(DadosFilial(fil).CPFJ)) {
        avisa("CNPJ do certificado não coincide com o CNPJ cadastrado !");
        rec.NumSer.clear();
      } else if (rec.Valid < Now()) {
        avisa("Certificado esta vencido e não pode ser utilizado !");
        rec.NumSer.clear();
      }
    } catch (const std::exception& e) {
      avisa(ExceptionText(e));
    }
  }
  // "W": the Windows certificate store does not exist here; nothing is loaded.
}

void TFCfgSist::cmdPesquisarCertificadoClick(TObject*) { SomenteA1(); }

void TFCfgSist::cmdPesquisarPFXClick(TObject*) {
  dlgPFX.Filter = "PFX|*.pfx";
  if (!dlgPFX.Execute()) return;
  edtCrtPFX.SetText(dlgPFX.FileName);
  ChecaCertificado("O", crt);
}

void TFCfgSist::edtCrtSenExit(TObject*) {
  TWinControl* para = ActiveControl();
  // The save checks the certificate itself and says in one message what became of it.
  if (para == &cmdPesquisarCertificado || para == &cmdPesquisarPFX || para == &btnSalvarConfig) return;
  ChecaCertificado(edtCrtPFX.Text().empty() ? "W" : "O", crt);
}

void TFCfgSist::btnSalvarConfigClick(TObject*) {
  // Number columns take only a number, whatever the server's mode: an empty field stores what a
  // shop means by it (no SMTP port: 0, the mail sender's default) or is refused, and so is one
  // that is not a number, naming the field as its page shows it, before anything is written.
  std::string recusa;
  TEdit* corrigir = nullptr;
  TTabSheet* abaCorrigir = nullptr;
  auto numero = [&](TEdit& e, TTabSheet& aba, const char* rotulo, const char* falta) {
    const std::string t = Trim(e.Text());
    const std::string campo = std::string("campo \"") + rotulo + "\" da aba \"" + aba.Caption + "\"";
    std::string motivo;
    if (t.empty() && !*falta) return std::string("0");
    if (t.empty())
      motivo = std::string("Informe ") + falta + " (" + campo + ").";
    else if (SoNumeros(t) != t || (e.MaxLength > 0 && t.size() > size_t(e.MaxLength)))
      motivo = "O " + campo + " aceita só um número" +
               (e.MaxLength > 0 ? " de até " + std::to_string(e.MaxLength) + " algarismos" : std::string()) + ".";
    else
      return t;
    if (recusa.empty()) {
      recusa = motivo;
      corrigir = &e;
      abaCorrigir = &aba;
    }
    return std::string("0");
  };
  // The accountant's data go into register 0100 of every SPED file: what the file cannot carry
  // is refused here, where it is typed, naming the field, instead of refusing each month's file.
  auto recusaCampo = [&](TEdit& e, TTabSheet& aba, const std::string& motivo) {
    if (!recusa.empty()) return;
    recusa = motivo;
    corrigir = &e;
    abaCorrigir = &aba;
  };
  auto rotulo = [](const char* r, TTabSheet& aba) {
    return std::string("campo \"") + r + "\" da aba \"" + aba.Caption + "\"";
  };
  // The CPF, CNPJ, CEP and phone are typed as people write them and kept as the file carries
  // them, digits alone; one that is not sound is refused, never kept cut or reshaped.
  std::string cpfContador, cnpjContador, cepContador, telContador;
  auto documento = [&](TEdit& e, const char* r, std::string (*confere)(std::string_view, std::string&),
                       std::string& guardado) {
    if (std::string erro = confere(Trim(e.Text()), guardado); !erro.empty())
      recusaCampo(e, tsCnt, "O " + rotulo(r, tsCnt) + " não foi aceito: " + erro + " (\"" + Trim(e.Text()) + "\").");
  };
  documento(edtCntCpf, "CPF Contador", ConfereCPF, cpfContador);
  documento(edtCntCnpj, "CNPJ Empresa Contábil", ConfereCNPJ, cnpjContador);
  documento(edtCntCep, "C E P", ConfereCEP, cepContador);
  if (std::string e = sped::ConfereTelefone(Trim(edtCntTel.Text()), telContador); !e.empty())
    recusaCampo(edtCntTel, tsCnt, "O " + rotulo("Telefone de Contato", tsCnt) + ": " + e + ".");
  if (const int64_t maior = sped::TamanhoCampo("0100", "CRC"); Length(Trim(edtCntCrc.Text())) > maior)
    recusaCampo(edtCntCrc, tsCnt,
                "O " + rotulo("CRC Contador", tsCnt) + " tem " + std::to_string(Length(Trim(edtCntCrc.Text()))) +
                    " caracteres; o arquivo SPED admite " + std::to_string(maior) + ".");
  std::string s = "update cdfil000 set  FilEma=" + QuotedStr(edtEma.Text());
  auto col = [&s](const char* nome, const std::string& valor) { s += std::string(",") + nome + "=" + valor; };
  col("FilSmt", QuotedStr(edtSmtpHost.Text()));
  col("FilSmtPrt", numero(edtSmtpPort, tsEma, "Porta", ""));
  col("FilSmtUsr", QuotedStr(edtSmtpUser.Text()));
  col("FilSmtSen", QuotedStr(edtSmtpPass.Text()));
  col("FilCntNom", QuotedStr(edtCntNom.Text()));
  col("FilCntEma", QuotedStr(edtCntEma.Text()));
  col("FilCntECC", QuotedStr(edtCntEmaCC.Text()));
  col("FilSmtSSL", Flag(ckbSSL));
  col("FilSmtTLS", Flag(ckbTLS));
  col("FilDFeHabTrc", Flag(ckbHabTrc));
  col("FilPrtSeg", std::to_string(std::max(0, cmbPrtSeg.ItemIndex())));
  col("FilCntEmC", QuotedStr(edtCntEmC.Text()));
  col("FilCntCpf", QuotedStr(cpfContador));
  col("FilCntCrc", QuotedStr(edtCntCrc.Text()));
  col("FilCntCgc", QuotedStr(cnpjContador));
  col("FilCntCep", QuotedStr(cepContador));
  col("FilCntEnd", QuotedStr(edtCntEnd.Text()));
  col("FilCntEndNum", QuotedStr(edtCntEndNum.Text()));
  col("FilCntCmp", QuotedStr(edtCntEndCmp.Text()));
  col("FilCntBai", QuotedStr(edtCntBai.Text()));
  col("FilCntTel", QuotedStr(telContador));
  col("FilCntEst", QuotedStr(cmbCntEst.Text()));
  col("FilCntCid", QuotedStr(CidIBGE));
  s += ",FilAmb   =" + std::to_string(std::max(0, cmbAmb.ItemIndex()));
  const std::string serie = numero(edtNotSer, tsDFe, "Série", "a série da NF-e");
  s += ",FilNotSer=" + serie;
  s += ",FilNfeVer=" + QuotedStr(cmbVrsNFe.Text());
  // The next numbers are the counters every note issued takes: written only when the operator
  // changed them, and then only while they are still the ones the screen loaded, so a save never
  // hands out again the numbers of notes issued on another workstation meanwhile.
  struct Contador {
    const char* coluna;
    TEdit& edt;
    std::string& carregado;
    const char* ambiente;
    const char* rotulo;
    const char* falta;
  };
  std::vector<Contador> mudados;
  for (const Contador& c :
       {Contador{"FilNFeNPr", edtNFePrd, nprCarregado_, "produção", "Próx NFe PROD",
                 "o próximo número de NF-e em produção"},
        Contador{"FilNfeNHo", edtNFeHom, nhoCarregado_, "homologação", "Próx NFe HOMOLOG",
                 "o próximo número de NF-e em homologação"}}) {
    if (Trim(c.edt.Text()) == c.carregado) continue;
    s += std::string(",") + c.coluna + "=" + numero(c.edt, tsDFe, c.rotulo, c.falta);
    mudados.push_back(c);
  }
  s += ",FilModPag =" + QuotedStr(ChaveItem(cmbModPagto));
  s += ",FilModFrt =" + QuotedStr(ChaveItem(cmbModFrete));
  s += " where FilCod=" + std::to_string(fil);

  if (!recusa.empty()) {
    ShowMessage(recusa);
    pgCfgEma.SetActivePage(abaCorrigir);
    if (corrigir->CanFocus()) corrigir->SetFocus();
    return;
  }

  const std::string falha = "Configurações não atualizadas, tente novamente !!!";
  TVigiaFalha vigia(*DM);
  std::string erro;
  try {
    TTransacao t(*DM);
    TTrava filial(t, "cdfil000", "FilNFeNPr,FilNfeNHo", "FilCod=" + std::to_string(fil));
    if (!filial.Lida()) erro = filial.Erro();
    for (const Contador& c : mudados)
      if (erro.empty() && filial.Int(c.coluna) != StrToIntDef(c.carregado, -1))
        erro = std::string("O próximo número de NF-e em ") + c.ambiente +
               " foi alterado em outra estação; reabra a tela.";
    if (erro.empty() && !(t.Executa(s) && t.Confirma())) erro = vigia.Mensagem(falha);
  } catch (const std::exception&) {
    erro = vigia.Mensagem(falha);
  }
  cmdTstCfg.SetEnabled(erro.empty());
  if (!erro.empty()) {
    ShowMessage(erro);
    return;
  }
  for (const Contador& c : mudados) c.carregado = Trim(c.edt.Text());

  // One message says how the save went, and why a certificate on the page was not stored.
  const std::string certificado = GravaCertificado();
  if (pgCfgEma.ActivePage() == &tsCrt) AbreCertificados();
  ShowMessage(certificado.empty() ? "Configurações gravadas com sucesso !!!"
                                  : "Configurações gravadas, mas o certificado não foi gravado !!!\r\n" + certificado);
}

std::string TFCfgSist::GravaCertificado() {
  // A file or a serial on the page is a certificate to store, whatever was typed first: the
  // file is read here again with the password as it is now.
  if (Trim(edtCrtSer.Text()).empty() && Trim(edtCrtPFX.Text()).empty()) return "";
  const std::string letra = edtCrtPFX.Text().empty() ? "W" : "O";
  if (edtCrtSen.Text().empty()) {
    if (pgCfgEma.ActivePage() == &tsCrt && edtCrtSen.CanFocus()) edtCrtSen.SetFocus();
    return "Informe a senha do certificado.";
  }
  std::string motivo;
  ChecaCertificado(letra, crt, &motivo);
  if (crt.NumSer.empty()) return motivo.empty() ? "Certificado não pode ser carregado e não sera gravado" : motivo;
  TSQLQuery& ins = DM->qrCrtDigInc;
  try {
    TTransacao t(*DM);
    // The same certificate kept before under its serial cut to 32 characters gives way to it.
    if (crt.NumSer.size() > 32 &&
        !DM->FazGeral("delete from cdfil00c where FilCod=" + std::to_string(fil) +
                          " and FilSer=" + QuotedStr(crt.NumSer.substr(0, 32)), 'E'))
      throw Exception("Certificado anterior não removido");
    ins.ParamByName("cod").SetAsInteger(fil);
    ins.ParamByName("ser").SetAsString(crt.NumSer);
    ins.ParamByName("sen").SetAsString(crt.Sen);
    ins.ParamByName("vnc").SetAsDate(crt.Valid);
    ins.ParamByName("tip").SetAsString(letra == "W" ? "3" : "1");
    ins.ParamByName("crt").SetAsBlob(letra == "W" ? std::string() : crt.PFXDados);
    ins.ExecSQL();
    t.Commit();
  } catch (const std::exception& e) {
    GravaLogErro("Con", "", e);
    return "Erro na gravaçao dos dados do certificado!!!";
  }
  return "";
}

void TFCfgSist::dbgCrtKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_DELETE) return;
  Key = 0;
  if (cdsCrt.Active() && !cdsCrt.IsEmpty()) {
    const std::string ser = cdsCrt.FieldByName("FilSer").AsString();
    if (!ser.empty() && MessageDlg("Confirma Exclusão deste Certificado ?", TMsgDlgType::mtConfirmation, mbYesNo) == mrYes)
      DM->FazGeral("delete from cdfil00c where FilSer=" + QuotedStr(ser), 'E');
  }
  AbreCertificados();
}

void TFCfgSist::cmdTstCfgClick(TObject*) {
  TEmailEnvio m;
  m.cli = DadosFilial(fil);
  // The two recipients are the installation's; without them the test goes to the branch itself.
  m.email = ConfigInstalacao("EMAIL", "Suporte");
  if (m.email.empty()) m.email = m.cli.email;
  m.cc = ConfigInstalacao("EMAIL", "SuporteCC");
  m.cco = "N";
  m.assunto = "Teste de Configuração";
  m.corpo.Add("<br>");
  m.corpo.Add("<br> TESTE DE ENVIO");
  m.corpo.Add("<br>");
  // A failure is shown by the sender with the server's reply.
  m.mstErro = true;
  if (EnviaEmail(m)) ShowMessage("Configurações OK!!!");
}
