#include "fiscal/relatorios/ureleminot.h"

#include <memory>

#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/dm/uobj.h"
#include "finance/comum/filiais.h"
#include "finance/comum/telas.h"
#include "fiscal/relatorios/pacote.h"
#include "platform/net/smtp.h"
#include "platform/os/os.h"
#include "platform/report/report.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "ureleminot.form.h"

TFRelEmiNot* FRelEmiNot = nullptr;

namespace {

std::string Dia(TDateTime d, const char* f) { return FormatDateTime(f, d); }
std::string Conta(int n) { return FormatFloat("###,###,##0", n); }
std::string Moeda(Currency c) { return FormatCurr("###,###,##0.00", c); }
// The current row is a note issued in homologation.
bool Teste(TDataSet& d) { return udm::Int(d, "NotHom") != 0; }


}  // namespace

TFRelEmiNot::TFRelEmiNot(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::ureleminot, formfiles::ureleminot_file, {{"cdsNot", cds}});
  mnuEnvCnt.OnClick = Method(this, &TFRelEmiNot::mnuEnvCntClick);
  mnuEnvOut.OnClick = Method(this, &TFRelEmiNot::mnuEnvOutClick);
  mnuGerArq.OnClick = Method(this, &TFRelEmiNot::mnuGerArqClick);
  dbg.OnDrawColumnCell = [this](TObject*, const TRect&, int, TColumn*, unsigned) {
    dbg.Canvas.Font.Color = Teste(cds) ? clGray : udm::Txt(cds, "NotSta") == "C" ? clRed : clBlack;
  };
  cmdDir.OnClick = Method(this, &TFRelEmiNot::cmdDirClick);
  edtOutEma.OnKeyDown = Method(this, &TFRelEmiNot::edtOutEmaKeyDown);
  edtOutNom.OnExit = [this](TObject*) {
    if (ActiveControl() != &edtOutEma) panOut.HideFloating();
  };
  edtDir.OnKeyDown = [this](TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) {
      Key = 0;
      panDir.HideFloating();
    }
  };

  cmbDet.OnClick = Method(this, &TFRelEmiNot::cmbDetClick);
  cmbDet.OnSelect = Method(this, &TFRelEmiNot::cmbDetClick);
  cmbDet.OnEnter = [this](TObject*) {
    cds.Close();
    FiltroMudou(nullptr);
  };
  edtIni.OnChange = Method(this, &TFRelEmiNot::FiltroMudou);
  edtFim.OnChange = Method(this, &TFRelEmiNot::FiltroMudou);
  cmbNom.OnSelect = Method(this, &TFRelEmiNot::FiltroMudou);
  cmbFil.OnSelect = Method(this, &TFRelEmiNot::FiltroMudou);
  cmdFlt.OnClick = Method(this, &TFRelEmiNot::cmdFltClick);
  cmdImp.OnClick = Method(this, &TFRelEmiNot::cmdImpClick);
  cmdEnv.OnClick = Method(this, &TFRelEmiNot::cmdEnvClick);
  OnShow = Method(this, &TFRelEmiNot::FormShow);
  OnKeyDown = Method(this, &TFRelEmiNot::FormKeyDown);
}

void TFRelEmiNot::FormShow(TObject*) {
  mostrar = true;
  edtIni.SetDate(Date());
  edtFim.SetDate(Date());
  cmbDet.SetItemIndex(0);
  ListaFiliais(*DM, cmbFil, "TODOS");
  LimitaFilial(cmbFil);
  edtDir.SetText("c:\\pelmo");
  cmbDetClick(nullptr);
  edtIni.SetFocus();
}

void TFRelEmiNot::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  Key = 0;
  if (panOut.Visible() || panDir.Visible()) {
    panOut.HideFloating();
    panDir.HideFloating();
    return;
  }
  Close();
}

void TFRelEmiNot::FiltroMudou(TObject*) {
  cmdImp.SetEnabled(false);
  cmdEnv.SetEnabled(false);
}

void TFRelEmiNot::cmbDetClick(TObject*) {
  FiltroMudou(nullptr);
  cmbNom.Clear();
  int d = cmbDet.ItemIndex();
  if (d == 1 || d == 2) {
    const bool cli = d == 1;
    const std::string sql = cli ? "select CliCod as Cod,CliNom as Nom from cdcli000 order by CliNom"
                                : "select ForCod as Cod,ForRaz as Nom from cdfor000 order by ForRaz";
    if (DM->FazInterno(sql, 'A'))
      for (DM->qrInterno.First(); !DM->qrInterno.Eof(); DM->qrInterno.Next()) {
        int i = cmbNom.Items.Add(udm::Txt(DM->qrInterno, "Nom"));
        cmbNom.Items.SetObject(i, std::make_shared<TGener>(udm::Int(DM->qrInterno, "Cod"), ""));
      }
    if (cmbNom.Items.Count() > 0) {
      cmbNom.SetItemIndex(0);
      cmbNom.SetEnabled(true);
      cmdEnv.Caption = cli ? "CLIENTE" : "FORNECEDOR";
      DstEma = cli ? "L" : "F";
      return;
    }
    ShowMessage(cli ? "Não há clientes cadastrados" : "Não há fornecedores cadastrados");
    cmbDet.SetItemIndex(0);
  }
  cmbNom.SetEnabled(false);
  cmdEnv.Caption = "CONTADOR";
  DstEma = "C";
}

std::string TFRelEmiNot::Sql(int filial, TDateTime ini, TDateTime fim, const std::string& parte, int codigo) {
  // Notes issued in homologation are listed apart, after the others, marked as tests.
  const std::string producao = udm::NotaDeProducao("n");
  std::string s =
      "select n.NotFil,n.NotOrd,n.NotE_S,n.NotID, n.NotSta,s.TipDsc, n.NotNat,nat.TipDsc as NotNatDsc,"
      "nat.TipTnf as NotNatTip, n.NotCod,n.NotRaz,n.NotTipPes,n.NotOpr, n.NotCGC,n.NotIns,n.NotInsMun,n.NotEma, "
      "n.NotEnd,n.NotEndNum,n.NotBai,n.NotTel, m.CidEst as NotEst,m.CidEstIBGE as NotEstIBGE, "
      "n.NotMunIBGE,m.CidNom as NotMun,n.NotCep, m.CidNac as NotNac,m.CidNacIBGE as NotNacIBGE, n.NotCFn,n.NotCnt, "
      "n.NotDat,n.NotDte,n.NotDtEmi, n.NotcNF,n.NotcDV, n.NotMod,n.NotSer,n.NotNum,n.NotNfe,n.NotImp,n.NotEmi, "
      "n.NotVco,n.NotBas,n.NotAlqICM,n.NotIcm,n.NotIpi, n.NotBasST,n.NotIcmST,n.NotPisTot,n.NotCofTot, "
      "n.NotFrt,n.NotOut,n.NotDsc,n.NotTot,n.NotObs, n.NotPrt, x.NotXML, if(" + producao + ",0,1) as NotHom, if(" +
      producao + ",'PRD','HOM') as NotAmbRed from cdnot000 n "
      "left outer join cdnotxml x on (x.NotFil=n.NotFil and x.NotOrd=n.NotOrd and x.NotSeq=0) "
      "left outer join tbcid000 m on (m.CidCod=n.NotMunIBGE) left outer join tbtip013 nat on (nat.TipCod=n.NotNat) "
      "left outer join tbtip012 s on (s.TipCod=n.NotSta) where n.NotDtEmi>=" +
      QuotedStr(Dia(ini, "yyyymmdd")) + " and n.NotDtEmi<=" + QuotedStr(Dia(fim, "yyyymmdd")) + " and n.NotSta<>'D'";
  if (filial > 0) s += " and n.NotFil=" + std::to_string(filial);
  if (parte == "C" || parte == "F") s += "   and n.NotPes=" + QuotedStr(parte) + "   and n.NotCod=" + std::to_string(codigo);
  return s + " order by NotHom,NotNum";
}

void TFRelEmiNot::cmdFltClick(TObject*) {
  if (!edtIni.ValidDate() || !edtFim.ValidDate()) {
    ShowMessage("Período inválido !!!");
    edtIni.SetFocus();
    return;
  }
  int d = cmbDet.ItemIndex();
  std::string parte = d == 1 ? "C" : d == 2 ? "F" : "";
  int codigo = 0;
  if (!parte.empty() && cmbNom.ItemIndex() >= 0)
    if (auto g = cmbNom.Items.Object<TGener>(cmbNom.ItemIndex())) codigo = g->ipar();
  AbreSql(cds, Sql(FilialDoItem(cmbFil), edtIni.Date(), edtFim.Date(), parte, codigo));
  int emi = 0, cnc = 0, dng = 0, aut = 0;
  Currency tEmi, tCnc, tDng, tAut;
  for (cds.First(); !cds.Eof(); cds.Next()) {
    if (Teste(cds)) continue;   // a rehearsal: no note of the shop's
    Currency v(udm::Flt(cds, "NotTot"));
    std::string sta = udm::Txt(cds, "NotSta");
    ++emi;
    tEmi += v;
    if (sta == "A") { ++aut; tAut += v; }
    else if (sta == "C") { ++cnc; tCnc += v; }
    else if (sta == "G") { ++dng; tDng += v; }
  }
  cds.First();
  edtEmi.SetText(Conta(emi));
  edtEmiTot.SetText(Moeda(tEmi));
  edtCnc.SetText(Conta(cnc));
  edtCncTot.SetText(Moeda(tCnc));
  edtDng.SetText(Conta(dng));
  edtDngTot.SetText(Moeda(tDng));
  edtAut.SetText(Conta(aut));
  edtAutTot.SetText(Moeda(tAut));
  cmdImp.SetEnabled(!cds.IsEmpty());
  cmdEnv.SetEnabled(!cds.IsEmpty());
  if (dbg.CanFocus()) dbg.SetFocus();
}

std::string TFRelEmiNot::PastaPacote() const {
  if (DstEma == "G") return IncludeTrailingPathDelimiter(Trim(pasta_));
  // The program's own folder for the package: refused when it is not this user's own.
  return PastaDeTrabalho(MapPath("c:\\pelmo\\tmp\\"));
}

void TFRelEmiNot::cmdImpClick(TObject*) {
  if (!DM->UsuPode("RELMAPFIS")) return;
  const std::string pdf = mostrar ? "" : PastaPacote() + "NFEmitidas.pdf";
  mostrar = true;
  const bool parte = cmbDet.ItemIndex() > 0;
  ImprimeRelatorio("NotEmi", &cds,
                   {{"dti", parte ? cmbNom.Text() : ""},
                    {"dtf", "Período : " + Dia(edtIni.Date(), "dd/mm/yyyy") + " a " + Dia(edtFim.Date(), "dd/mm/yyyy")},
                    {"NomRel", "Relatório de Emissão de Notas Fiscais"},
                    {"NomCli", DM->CliPel.nomFan},
                    {"NomUsu", DM->Usuario.nom},
                    {"qEmit", edtEmi.Text()},
                    {"qCanc", edtCnc.Text()},
                    {"qDeneg", edtDng.Text()},
                    {"qAutor", edtAut.Text()},
                    {"tEmit", edtEmiTot.Text()},
                    {"tCanc", edtCncTot.Text()},
                    {"tDeneg", edtDngTot.Text()},
                    {"tAutor", edtAutTot.Text()}},
                   pdf);
}

bool TFRelEmiNot::EmailValido(const std::string& email) {
  std::string e = Trim(email);
  size_t a = e.find('@');
  if (a == std::string::npos || a == 0 || e.find('@', a + 1) != std::string::npos) return false;
  std::string dominio = e.substr(a + 1);
  size_t p = dominio.find('.');
  return p != std::string::npos && p > 0 && dominio.back() != '.' && e.find_first_of(" ;,<>") == std::string::npos &&
         EnderecoEmailAceitavel(e);
}

std::string TFRelEmiNot::EventoCancelamento(int fil, int ord) {
  // Events are kept after the note's own row 0, each as its procEventoNFe; the accepted
  // cancellation is the one of type 110111.
  TClientDataSet ev;
  AbreSql(ev, "select NotXML from cdnotxml where NotFil=" + std::to_string(fil) + " and NotOrd=" + std::to_string(ord) +
                  " and NotSeq>0 order by NotSeq desc");
  for (ev.First(); !ev.Eof(); ev.Next()) {
    std::string x = udm::Txt(ev, "NotXML");
    if (x.find("<procEventoNFe") != std::string::npos && x.find("<tpEvento>110111</tpEvento>") != std::string::npos)
      return x;
  }
  return {};
}

void TFRelEmiNot::Pacote() {
  if (!cds.Active() || cds.IsEmpty()) return;
  // Who it goes to, checked before anything is written.
  int fil = FilialDoItem(cmbFil);
  if (fil == 0) fil = DM->mLoja;
  TCli emi = DM->PegaDadosEmi(fil);
  std::string para, copia, saudacao;
  const std::string nome = Trim(cmbNom.Text());
  if (DstEma == "C") {
    para = emi.CntEma;
    copia = emi.CntECC;
    saudacao = "Prezado(a) Contador(a) " + Trim(emi.CntNom) + ",";
    if (Trim(para).empty()) return ShowMessage("Email do contador ainda não configurado !!!");
  } else if (DstEma == "L" || DstEma == "F") {
    int cod = 0;
    if (auto g = cmbNom.Items.Object<TGener>(cmbNom.ItemIndex())) cod = g->ipar();
    if (DstEma == "L") {
      TCli c = DM->PegaDadosCli(cod);
      para = c.email;
      copia = c.emaCC;
      saudacao = "Prezado Cliente " + nome + ",";
      if (Trim(para).empty()) return ShowMessage("Cliente não possui email cadastrado !!!");
    } else {
      TFor f = DM->PegaDadosFor(cod);
      para = f.email;
      copia = f.emaCC;
      saudacao = "Prezado Fornecedor " + nome + ",";
      if (Trim(para).empty()) return ShowMessage("Fornecedor não possui email cadastrado !!!");
    }
  } else if (DstEma == "O") {
    para = Trim(edtOutEma.Text());
    saudacao = "Prezado " + Trim(edtOutNom.Text()) + ",";
    if (!EmailValido(para) || Trim(edtOutNom.Text()).empty())
      return ShowMessage("Dados inconsistentes para envio deste email !!!");
    panOut.HideFloating();
  }

  // The stored XML of every listed note, and of a cancelled one its cancellation event; a note
  // without XML is named and left out.
  std::vector<TEntradaZip> entradas;
  std::vector<std::string> semXml;
  for (cds.First(); !cds.Eof(); cds.Next()) {
    // A note issued in homologation is no document of the shop's: it never goes to anybody.
    if (Teste(cds)) continue;
    std::string xml = udm::Txt(cds, "NotXML");
    const std::string base = StringReplace(udm::Txt(cds, "NotID"), " ", "", true);
    if (xml.empty()) semXml.push_back("Verifique XMl da nota " + udm::Txt(cds, "NotNum"));
    else entradas.push_back({base + ".xml", xml});
    if (udm::Txt(cds, "NotSta") != "C") continue;
    std::string evento = EventoCancelamento(udm::Int(cds, "NotFil"), udm::Int(cds, "NotOrd"));
    if (evento.empty()) semXml.push_back("Verifique XML do cancelamento da nota " + udm::Txt(cds, "NotNum"));
    else entradas.push_back({base + "-cancelamento.xml", std::move(evento)});
  }
  cds.First();
  for (const std::string& m : semXml) ShowMessage(m);
  // A package without a document is no package: nothing is written or mailed.
  if (entradas.empty()) return ShowMessage("Nenhum XML de nota no período: o pacote não foi gerado.");
  // The PDF, then the zip.
  mostrar = false;
  cmdImpClick(nullptr);
  const std::string zip = PastaPacote() + "NotEmitidas.zip";
  GravaZipNaJanela(*this, zip, entradas);
  if (DstEma == "G") {
    panDir.HideFloating();
    return ShowMessage("Arquivos Gerados em " + PastaPacote());
  }

  TStringList corpo;
  const std::string per = Dia(edtIni.Date(), "dd-mm-yyyy") + " - " + Dia(edtFim.Date(), "dd-mm-yyyy");
  CorpoPacote(corpo, saudacao, "Anexo, estão os arquivos XML e um breve resumo das notas emitidas pela nossa empresa :",
              emi, Dia(edtIni.Date(), "dd/mm/yyyy") + " a " + Dia(edtFim.Date(), "dd/mm/yyyy"));
  EnviaPacote(emi, para, copia, {PastaPacote() + "NFEmitidas.pdf", zip}, corpo, "Movimentação ref " + per);
}

void TFRelEmiNot::cmdEnvClick(TObject*) { Pacote(); }

void TFRelEmiNot::mnuEnvCntClick(TObject*) {
  if (!DM->UsuPode("EMINOTENVCNT")) return;
  DstEma = "C";
  Pacote();
}

void TFRelEmiNot::mnuEnvOutClick(TObject*) {
  if (!DM->UsuPode("EMINOTOUTEMA")) return;
  DstEma = "O";
  panOut.ShowBelow(&cmdEnv, true);
  edtOutNom.SetFocus();
}

void TFRelEmiNot::edtOutEmaKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key == VK_RETURN) {
    Key = 0;
    Pacote();
  } else if (Key == VK_ESCAPE) {
    Key = 0;
    panOut.HideFloating();
  }
}

void TFRelEmiNot::mnuGerArqClick(TObject*) {
  if (!DM->UsuPode("EMINOTGERARQ")) return;
  DstEma = "G";
  panDir.ShowBelow(&cmdEnv, true);
  edtDir.SetFocus();
}

void TFRelEmiNot::cmdDirClick(TObject*) {
  std::string pasta = Trim(edtDir.Text());
  if (!SelectDirectory("DIRETÓRIO PARA GERAR OS ARQUIVOS", "", pasta)) return;
  edtDir.SetText(pasta);
  pasta_ = MapPath(pasta);
  DstEma = "G";
  Pacote();
}
