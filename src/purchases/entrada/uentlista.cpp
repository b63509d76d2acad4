// Deleting, exporting, replacing the XML of, and moving an entry: each in one transaction.
#include "purchases/entrada/uentlista.h"

#include "core/dm/transacao.h"
#include "core/dm/trava.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "nfe/nfe.h"
#include "platform/os/os.h"
#include "purchases/entrada/uconfxml.h"
#include "purchases/entrada/uentcab.h"
#include "purchases/entrada/uentregras.h"

using namespace udm;

namespace {

// Runs the statements in one transaction; the first that fails undoes the others.
bool Todas(const std::vector<std::string>& sentencas) {
  try {
    TTransacao t(*DM);
    for (const std::string& s : sentencas)
      if (!t.Viva() || !DM->FazGeral(s, 'E')) return false;
    t.Commit();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Where the XML of deleted entries is kept, under the program's data folder.
const char* const kPastaExcluidas = "c:\\pelmo\\quirel\\ret\\dat\\EntradasExcluidas\\";

// Writes the supplier's XML of entry `ide` into the folder of deleted entries, named by its
// access key ("<chave>-nfe.xml"; an entry without a key is named by its number). A file of
// that name holding other bytes stays: this copy then takes the entry's number too. Exception
// when it could not be written.
void GuardaXmlExcluido(int ide, const std::string& chave, const std::string& xml) {
  const std::string pasta = PastaDeTrabalho(MapPath(kPastaExcluidas));
  const std::string numero = "entrada-" + std::to_string(ide);
  const std::string base = chave.size() == 44 && SoDigitos(chave) ? chave : numero;
  std::string destino = pasta + NomeDeArquivo(base + "-nfe.xml");
  if (FileExists(destino) && LoadFile(destino) != xml) destino = pasta + NomeDeArquivo(base + "-" + numero + "-nfe.xml");
  TAtomicFile f(destino);
  f.Write(xml);
  f.Commit();
}

}  // namespace

std::string PastaEntradasExcluidas() { return MapPath(kPastaExcluidas); }

std::string ExcluiEntrada(int ide) {
  const std::string id = std::to_string(ide);
  const std::string falha = "Exclusão não pôde ser executada, tente mais tarde !!!";
  try {
    TTransacao t(*DM);
    // The header as it stands, locked: a workstation processing the entry holds it until its
    // commit, and then this one sees it processed; one processing later waits and finds it gone.
    TTravaEntrada cab(t, ide);
    if (std::string recusa = cab.Recusa(); !recusa.empty()) return recusa;
    const std::string fil = cab.Txt("EntFil"), forn = cab.Txt("EntFor");
    // A title being paid meanwhile is waited for, and then counts.
    if (!t.Abre("select count(*) as n from cdfor00p where ForCod=" + forn + " and ForIde=" + id +
                " and (ForSit='P' or ForVap>0 or ForDtp is not null) for update"))
      return falha;
    if (Int(DM->qrGeral, "n") > 0) return "Entrada com título pago, exclusão impossível !!!";
    // The supplier's XML is kept before its archived copy goes: the file first, the rows after.
    if (!t.Abre("select x.EntXml,e.EntChv from cdent00x x join cdent000 e on (e.EntIde=x.EntIde) where x.EntFil=" +
                fil + " and x.EntIde=" + id))
      return falha;
    if (TemLinha(DM->qrGeral) && !DM->qrGeral.FieldByName("EntXml").IsNull()) {
      const std::string xml = DM->qrGeral.FieldByName("EntXml").AsString();
      const std::string chave = Trim(Txt(DM->qrGeral, "EntChv"));
      try {
        GuardaXmlExcluido(ide, chave, xml);
      } catch (const std::exception& e) {
        return std::string("O XML da entrada não pôde ser guardado (") + e.what() + "); nada foi excluído !!!";
      }
    }
    for (const std::string& s : {"delete from cdent000  where EntIde=" + id,
                                 "delete from cdent00d  where EntIde=" + id,
                                 "delete from cdent00do where EntFil=" + fil + " and EntIde=" + id,
                                 "delete from cdent00x  where EntFil=" + fil + " and EntIde=" + id,
                                 "delete from cdfor00p  where ForCod=" + forn + " and ForIde=" + id,
                                 "delete from cdicm001 where IcmFil=" + fil + " and IcmIde=" + id})
      if (!t.Executa(s)) return t.ConexaoPerdida() ? kConexaoPerdida : falha;
    if (!t.Confirma()) return t.ConexaoPerdida() ? kConexaoPerdida : falha;
    return "";
  } catch (const std::exception&) {
    return falha;
  }
}

bool ExportaXmlEntrada(int fil, int ide, const std::string& arquivo) {
  DM->FazConsult("select EntXml from cdent00x where EntFil=" + std::to_string(fil) + " and EntIde=" +
                 std::to_string(ide));
  if (!TemLinha(DM->qrConsult) || DM->qrConsult.FieldByName("EntXml").IsNull()) return false;
  try {
    SaveFile(arquivo, DM->qrConsult.FieldByName("EntXml").AsString());
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TrocaXmlEntrada(int ide, const std::string& arquivo) {
  const std::string id = std::to_string(ide);
  DM->FazConsult("select e.EntFil,e.EntFor,e.EntNot,e.EntTot,e.EntDat,p.PesCPFJ from cdent000 e left outer join cdfor000 f "
                 "on (f.ForCod=e.EntFor) left outer join cdpes000 p on (p.PesCod=f.ForCad) where e.EntIde=" + id);
  if (!TemLinha(DM->qrConsult)) return "Entrada não encontrada !!!";
  const int fil = Int(DM->qrConsult, "EntFil"), forn = Int(DM->qrConsult, "EntFor"), num = Int(DM->qrConsult, "EntNot");
  const double tot = Flt(DM->qrConsult, "EntTot");
  const TDateTime dat = Dat(DM->qrConsult, "EntDat");
  const std::string cpfj = Trim(Txt(DM->qrConsult, "PesCPFJ"));
  std::string bytes;
  nfe::TNFe n;
  TXmlFornecedor lidoXml;
  try {
    if (!FileExists(arquivo)) return "Erro ao importar NF-e : Arquivo não existe !!!";
    // Judged as an import judges it: recipient and emitter from the parsed tree.
    TArquivoFornecedor lido = LeArquivoFornecedor(arquivo, n);
    bytes = std::move(lido.bytes);
    lidoXml = lido.xml;
  } catch (const std::exception& e) {
    return std::string("Erro ao importar NF-e : ") + e.what();
  }
  if (DM->PegaFil(lidoXml.destinatario) == 0)
    return "Esta Nota Fiscal Eletrônica não pertence a esta loja ou a suas filiais\r\n e não pode ser importada";
  if (lidoXml.emitente != SoNumeros(cpfj)) return "XML não correspondo a este fornecedor !!!";
  DM->FazConsult("select e.EntTot,e.EntDat,e.EntIde,e.EntTipEnt from cdent000 e where e.EntFor=" +
                 FormatFloat("######0", forn) + "   and e.EntNot=" + std::to_string(n.Ide.nNF) + " and e.EntIde<>" + id);
  if (TemLinha(DM->qrConsult)) return "Esta nota já foi lançada em outra entrada!!!";
  if (n.Ide.nNF != num) return "Número da nota fiscal difere com o da entrada";
  const nfe::TICMSTot& t = n.Total.ICMSTot;
  if (Centavos(tot) != Centavos(t.vProd.ToDouble()) && Centavos(tot) != Centavos(t.vNF.ToDouble()))
    return "Total da Nota difere da capa da nota lançada em " + FormatDateTime("dd-mm-yyyy", dat) + "\r\n";
  if (n.procNFe.cStat != 100)
    return "NF-e NÃO possui a chancela de autorização de uso pela RFB.\r\nConsiderando que o XML em questão não é uma "
           "nota fiscal eletrônica\r\n válida e que não tem validade jurídica e,portanto, não poderá ser\r\n arquivada "
           "ou utilizada para geração futura de informações fiscais,\r\n seria interessante que entrássemos em  contato "
           "com o fornecedor a\r\n fim de que nos forneça o XML correto,que é OBRIGATÓRIO,conforme o\r\n Ajuste SINIEF "
           "Nº 8, DE 9 DE JULHO DE 2010.";
  Variant xml(bytes);
  xml.blob = true;
  if (!Todas({"delete from cdent00x where EntIde=" + id,
              "insert into cdent00x set EntIde=" + id + ",EntFil=" + std::to_string(fil) + ",EntArq=" +
                  QuotedStr(ExtractFileName(arquivo)) + ",EntAut=" + QuotedStr("S") + ",EntXml=" + SqlLiteral(xml)}))
    return "O arquivo XML não pode ser arquivado neste instante, tente mais tarde !!!";
  DeleteFile(arquivo);
  return "";
}

std::string TrocaFilialEntrada(int ide, int filNova) {
  const std::string id = std::to_string(ide), f = std::to_string(filNova);
  const std::string falha = "Alterações não puderam ser executadas, tente mais tarde !!!";
  try {
    TTransacao t(*DM);
    // Only an unprocessed entry moves: the stock a processed one added stays in its branch.
    TTravaEntrada cab(t, ide);
    if (std::string recusa = cab.Recusa(); !recusa.empty()) return recusa;
    const std::string ant = cab.Txt("EntFil"), forn = cab.Txt("EntFor");
    for (const std::string& s : {"update cdent000 set EntFil=" + f + " where EntIde=" + id,
                                 "update cdent00d set EntFil=" + f + " where EntIde=" + id,
                                 "update cdent00do set EntFil=" + f + " where EntFil=" + ant + " and EntIde=" + id,
                                 "update cdent00x set EntFil=" + f + " where EntFil=" + ant + " and EntIde=" + id,
                                 "update cdicm001 set IcmFil=" + f + " where IcmFil=" + ant + " and IcmIde=" + id,
                                 "update cdfor00p set ForFil=" + f + " where ForCod=" + forn + " and ForIde=" + id})
      if (!t.Executa(s)) return falha;
    return t.Confirma() ? "" : falha;
  } catch (const std::exception&) {
    return falha;
  }
}
