/*
 * Edits one profile row of cdusuprf and its granted routines in cdprf001, with no save button:
 * leaving a field, clicking the master box or toggling a node writes at once. The field oque
 * steers the handlers: in "I" leaving the description inserts the row, then the form turns to "A",
 * where the same exits update it. The tree is built from cdsRot and cdsPrfDet, and its pictures
 * serve as the state that Alterna and cmdMarFncClick read. Writes to an existing profile go
 * through AlteraRegistro, whose error text Recusa shows.
 */
#include "core/perfil/umanprf.h"

#include <algorithm>

#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/formfile.h"
#include "umanprf.form.h"

TfManPrf* fManPrf = nullptr;

namespace {

// These are both picture indexes and node states. The group value has to stay the highest, since
// cmdMarFncClick tells routines from groups with a less-than test.
enum { imgConcedida = 0, imgNegada = 1, imgGrupo = 2 };
constexpr int kAlturaComArvore = 618, kAlturaSemArvore = 120;
constexpr int kTamanhoNomeRotina = 40;
const char* const kPerfilSumiu = "O perfil foi excluído em outra estação; reabra a tela.";

// The routine's name as its node shows it, after a prefix of four characters.
std::string TextoNo(int ordem, const std::string& nome) {
  // Order 7 gives "007 " and order 1000 gives "999 ". The cap keeps the number within three
  // digits; a fourth would make the subtraction below wrap around and would shift the name that
  // Grava cuts out at position 5.
  std::string prefixo = std::to_string(std::min(ordem, 999));
  prefixo.insert(0, 3 - prefixo.size(), '0');
  return prefixo + " " + nome;
}

}  // namespace

TfManPrf::TfManPrf(TComponent* owner) : TcsEZForm(owner) {
  LoadFormFile(*this, formfiles::umanprf, formfiles::umanprf_file);
  edtNom.OnExit = Method(this, &TfManPrf::edtNomExit);
  edtDsc.OnExit = Method(this, &TfManPrf::edtDscExit);
  ckbMst.OnClick = Method(this, &TfManPrf::ckbMstClick);
  trvPrf.OnDblClick = Method(this, &TfManPrf::trvPrfDblClick);
  trvPrf.OnKeyDown = Method(this, &TfManPrf::trvPrfKeyDown);
  cmdMarFnc.OnClick = Method(this, &TfManPrf::cmdMarFncClick);
  OnShow = Method(this, &TfManPrf::FormShow);
  OnKeyDown = Method(this, &TfManPrf::FormKeyDown);
}

void TfManPrf::MostraArvore(bool mostra) {
  trvPrf.SetVisible(mostra);
  Height = mostra ? kAlturaComArvore : kAlturaSemArvore;
}

void TfManPrf::FormShow(TObject*) {
  ckbMst.SetEnabled(DM->UsuPode("USUPRFMST") != 0);
  if (oque == "A") {
    AbreDados();
    MontaArvore();
    MostraArvore(!ckbMst.Checked());
  } else {
    MostraArvore(false);
  }
  // Set only after the controls are filled and the tree is laid out; until then ckbMstClick
  // returns without writing.
  mostrando_ = true;
  edtNom.SetFocus();
}

void TfManPrf::FormKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_ESCAPE) return;
  if (ActiveControl() == &edtNom || ActiveControl() == &edtDsc || ActiveControl() == &trvPrf) {
    Key = 0;
    Close();
  }
}

// Reopens both datasets so they reflect the database. codPrf must already hold the profile's code,
// as it becomes the query parameter before the open.
void TfManPrf::AbreDados() {
  cdsRot.Close();
  cdsRot.Provider = &DM->qrRot;
  cdsRot.Open();
  cdsPrfDet.Close();
  cdsPrfDet.Provider = &DM->qrPrfDet;
  cdsPrfDet.ParamByName("cod").SetAsInteger(codPrf);
  cdsPrfDet.Open();
}

void TfManPrf::MontaArvore() {
  trvPrf.Items.Clear();
  TTreeNode* grupo = nullptr;
  int64_t grupoAtual = -1;
  int ordem = 0;
  for (cdsRot.First(); !cdsRot.Eof(); cdsRot.Next()) {
    const int64_t g = cdsRot.FieldByName("GrpCod").AsInteger();
    // A new group node starts whenever the group code differs from the previous row's, so the rows
    // must come sorted by group: codes 1, 1, 2 give two nodes, but 1, 2, 1 would give three.
    // Numbering restarts in each group.
    if (!grupo || g != grupoAtual) {
      grupo = trvPrf.Items.Add(nullptr, Trim(cdsRot.FieldByName("GrpDsc").AsString()));
      grupo->ImageIndex = grupo->SelectedIndex = imgGrupo;
      grupoAtual = g;
      ordem = 0;
    }
    const std::string abr = cdsRot.FieldByName("RotAbr").AsString();
    TTreeNode* no = trvPrf.Items.AddChild(grupo, TextoNo(++ordem, cdsRot.FieldByName("RotNom").AsString()));
    const bool concedida = cdsPrfDet.Locate("PrfRot", {Variant(abr)});
    no->ImageIndex = no->SelectedIndex = concedida ? imgConcedida : imgNegada;
  }
  trvPrf.FullExpand();
  trvPrf.Changed();
}

void TfManPrf::edtNomExit(TObject*) {
  const std::string nome = Trim(edtNom.Text());
  if (nome.empty()) {
    ShowMessage("Perfil necessita ter um nome !!!");
    edtNom.SetFocus();
    return;
  }
  std::string sql = "select UsuCod from cdusuprf where UsuNom=" + QuotedStr(nome);
  // When editing, the profile's own row is left out, or keeping its name would count as a
  // duplicate.
  if (oque != "I") sql += "  and UsuCod<>" + std::to_string(codPrf);
  if (DM->FazGeral(sql, 'A') && !DM->qrGeral.IsEmpty()) {
    ShowMessage("Nome já cadastrado para um perfil...");
    edtNom.SetFocus();
    return;
  }
  // The update writes name and description together, so it waits until the other field is filled
  // too; edtDscExit does the same in reverse.
  if (oque == "A" && !Trim(edtDsc.Text()).empty()) AtualizaPerfil();
}

void TfManPrf::edtDscExit(TObject*) {
  const std::string dsc = Trim(edtDsc.Text());
  if (dsc.empty()) {
    ShowMessage("Descrição necessita ser preenchido !!!");
    edtDsc.SetFocus();
    return;
  }
  if (oque == "A") {
    if (!Trim(edtNom.Text()).empty()) AtualizaPerfil();
    return;
  }
  if (oque != "I") return;
  int novo = 1;
  if (DM->FazGeral("select max(UsuCod) as cod from cdusuprf", 'A') && !DM->qrGeral.IsEmpty())
    novo = int(DM->qrGeral.FieldByName("cod").AsInteger()) + 1;
  const std::string mst = ckbMst.Checked() ? "S" : "N";
  // A name or code another workstation took meanwhile refuses the row: the form stays in
  // creating mode, so the operator can try again.
  TVigiaFalha vigia(*DM);
  if (!DM->FazGeral("insert into cdusuprf set UsuCod=" + std::to_string(novo) + ",UsuNom=" +
                        QuotedStr(Trim(edtNom.Text())) + ",UsuObs=" + QuotedStr(dsc) + ",UsuMst=" + QuotedStr(mst),
                    'E')) {
    ShowMessage(vigia.Mensagem("Perfil não gravado, tente novamente !!!"));
    edtNom.SetFocus();
    return;
  }
  // The code has to be in place before AbreDados, which loads the grants by it. From here on the
  // form edits the row just inserted, so leaving the description again updates it and inserts no
  // second one.
  codPrf = novo;
  if (mst == "S") {
    Close();
    return;
  }
  oque = "A";
  AbreDados();
  MontaArvore();
  MostraArvore(true);
}

// Editing writes the profile's name, description and master flag back to its row, only while
// the row is there: a profile deleted on another workstation is said so and the screen closes.
void TfManPrf::AtualizaPerfil() {
  const std::string onde = "UsuCod=" + std::to_string(codPrf);
  Recusa(AlteraRegistro("cdusuprf", onde,
                        "update cdusuprf set UsuNom=" + QuotedStr(Trim(edtNom.Text())) +
                            ",UsuObs=" + QuotedStr(Trim(edtDsc.Text())) +
                            ",UsuMst=" + QuotedStr(ckbMst.Checked() ? "S" : "N") + " where " + onde,
                        kPerfilSumiu, "Perfil não atualizado, tente novamente !!!"));
}

// Callers pass the result of a write straight in and stop on true. Only the error meaning that the
// row changed elsewhere closes the form; after others the operator can retry.
bool TfManPrf::Recusa(const std::string& erro) {
  if (erro.empty()) return false;
  ShowMessage(erro);
  if (MudouEmOutraEstacao(erro)) Close();
  return true;
}

void TfManPrf::ckbMstClick(TObject*) {
  if (!mostrando_ || oque != "A") return;
  MostraArvore(!ckbMst.Checked());
  if (!Trim(edtNom.Text()).empty() && !Trim(edtDsc.Text()).empty()) AtualizaPerfil();
}

std::string TfManPrf::Grava(TTreeNode* node, int imagem) {
  // The node carries no routine key, so its text leads back to it: "007 Vendas" yields "Vendas",
  // which is compared with RotNom to find RotAbr. Changing the prefix in TextoNo means changing
  // this position too.
  const std::string nome = Copy(node->Text, 5, kTamanhoNomeRotina);
  std::string abr;
  bool achou = false;
  // This moves the cursor of cdsRot, so Grava must not be called from inside a loop over that
  // dataset.
  for (cdsRot.First(); !cdsRot.Eof(); cdsRot.Next())
    if (cdsRot.FieldByName("RotNom").AsString() == nome) {
      abr = cdsRot.FieldByName("RotAbr").AsString();
      achou = true;
      break;
    }
  const std::string falha = "Rotina não atualizada no perfil, tente novamente !!!";
  if (!achou) return falha;
  // Under the profile's lock: a profile deleted on another workstation takes no routine.
  const std::string sql =
      imagem == imgNegada
          ? "delete from cdprf001 where PrfCod=" + std::to_string(codPrf) + "   and PrfRot=" + QuotedStr(abr)
          : "insert into cdprf001 set PrfCod=" + std::to_string(codPrf) + ",PrfRot=" + QuotedStr(abr);
  return AlteraRegistro("cdusuprf", "UsuCod=" + std::to_string(codPrf), sql, kPerfilSumiu, falha);
}

void TfManPrf::Alterna(TTreeNode* node) {
  // Nothing selected, or a group heading, leaves everything as it is.
  if (!node || node->ImageIndex == imgGrupo) return;
  const int nova = node->ImageIndex == imgConcedida ? imgNegada : imgConcedida;
  // The picture shows what the profile holds: a routine not in the catalogue or a row the
  // database refused leaves it as it was.
  if (Recusa(Grava(node, nova))) return;
  node->ImageIndex = node->SelectedIndex = nova;
  trvPrf.Changed();
}

void TfManPrf::trvPrfDblClick(TObject*) { Alterna(trvPrf.Selected()); }

void TfManPrf::trvPrfKeyDown(TObject*, WORD& Key, TShiftState) {
  if (Key != VK_SPACE) return;
  Key = 0;
  Alterna(trvPrf.Selected());
}

void TfManPrf::cmdMarFncClick(TObject*) {
  int alvo;
  // The caption is the button's state: it names what the next click will do, and it flips before
  // the rows are written.
  if (cmdMarFnc.Caption == "MARCAR") {
    alvo = imgConcedida;
    cmdMarFnc.Caption = "DESMARCAR";
  } else {
    alvo = imgNegada;
    cmdMarFnc.Caption = "MARCAR";
  }
  // Nodes already showing the target picture are skipped, so no grant is inserted twice. The walk
  // follows the tree, which Grava does not alter.
  for (TTreeNode* n = trvPrf.Items.GetFirstNode(); n; n = n->GetNext())
    if (n->ImageIndex < imgGrupo && n->ImageIndex != alvo) {
      const std::string erro = Grava(n, alvo);
      // A vanished profile ends the run, since each further write would be refused as well. Other
      // errors show no message and the loop goes on to the next routine.
      if (MudouEmOutraEstacao(erro)) {
        Recusa(erro);
        return;
      }
    }
  // Pictures were not touched in the loop; rebuilding from the database shows which grants were
  // really written, including any routine that was refused.
  AbreDados();
  MontaArvore();
}
