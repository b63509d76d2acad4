/*
 * Runs the customer register's writes inside transactions and reports the outcome as text: an
 * empty string for success, otherwise the message for the operator. A failed step inside a
 * transaction is turned into an exception, so the block is left without Commit and the catch logs
 * the cause. GravaFotoCliente just hands the customer's own statements to GravaFoto, which
 * decodes, re-encodes and measures the picture before it opens the transaction. The lookups share
 * dm.qrInterno, so one result must be finished with before the next is asked for.
 */
#include "finance/clientes/gravacao.h"

#include <vector>

#include "core/dm/transacao.h"
#include "core/dm/udm.h"
#include "core/dm/udm_sql.h"
#include "core/funcs/funcoes.h"
#include "core/pessoa/upessoa.h"
#include "platform/os/imagem.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"

namespace {

const char* const kFalhaCliente = "Não foi possível gravar o cliente, nada foi alterado !!!";

// The earliest move of the customer (of one branch when fil > 0); false when there is none.
bool PrimeiroMovimento(TDM& dm, int cod, int fil, TDateTime& dat) {
  std::string sql = "select Min(CliDat) as CliDat from cdcli00r where CliCod=" + std::to_string(cod);
  if (fil > 0) sql += "   and CliFil=" + std::to_string(fil);
  // Min over no rows still yields one row, holding null, so a customer without moves is told by
  // IsNull and not by a missing row.
  if (!dm.FazInterno(sql, 'A') || !udm::TemLinha(dm.qrInterno) || dm.qrInterno.FieldByName("CliDat").IsNull())
    return false;
  dat = udm::Dat(dm.qrInterno, "CliDat");
  return true;
}

// The server's max_allowed_packet; 0 when it cannot be asked.
int64_t PacoteDoServidor(TDM& dm) {
  // On 0 GravaFoto skips its size check and lets the statement run.
  if (!dm.FazInterno("select @@max_allowed_packet as Pacote", 'A') || !udm::TemLinha(dm.qrInterno)) return 0;
  return udm::Int64(dm.qrInterno, "Pacote");
}

}  // namespace

std::string GravaCliente(TDM& dm, TPessoa& cli, bool trocouIfi) {
  const int cod = cli.cod, codPes = cli.codPes;
  try {
    TTransacao t(dm);
    if (cli.grava() != 0) throw EDatabaseError("customer save refused");
    if (trocouIfi) {
      TDateTime dat = 0;
      if (cli.ifi == "S") {
        if (PrimeiroMovimento(dm, cli.cod, 0, dat)) cli.AcertaSaldoCli(0, dat, 0, "", "");
      } else {
        std::vector<int> filiais;
        if (!dm.FazInterno("select FilCod from cdfil000 order by FilCod", 'A'))
          throw EDatabaseError("branches unreadable");
        // The codes are copied out first because PrimeiroMovimento queries through dm.qrInterno
        // too, which would replace the result being walked.
        for (TDataSet& q = dm.qrInterno; q.Active() && !q.Eof(); q.Next()) filiais.push_back(udm::Int(q, "FilCod"));
        for (int fil : filiais)
          if (PrimeiroMovimento(dm, cli.cod, fil, dat)) cli.AcertaSaldoCli(fil, dat, 0, "", "");
      }
    }
    t.Commit();
  } catch (const std::exception& e) {
    // The rows written were undone: the object must not point at them.
    cli.cod = cod;
    cli.codPes = codPes;
    GravaLogErro("Int", "customer save", e);
    return kFalhaCliente;
  }
  return "";
}

std::string GravaFotoCliente(TDM& dm, int cliCod, std::string_view arquivo, const std::string& nome) {
  return GravaFoto(dm, "delete from cdcli00f where CliCod=" + std::to_string(cliCod), dm.qrCliFotSav, cliCod, arquivo,
                   nome);
}

std::string GravaFoto(TDM& dm, const std::string& apaga, TSQLQuery& grava, int cod, std::string_view arquivo,
                      const std::string& nome) {
  TImagemRGB img;
  std::string erro;
  if (!DecodificaImagem(arquivo, img, erro, kLadoDaFoto))
    return "Arquivo de imagem inválido : " + (nome.empty() ? "" : nome + ": ") + erro;
  // Encoded before the transaction so its size can be checked: two hexadecimal digits a byte, plus
  // 4096 bytes for the rest of the statement. A packet of 1048576 thus leaves (1048576 - 4096) / 2
  // / 1024 = 510 KB for the picture.
  const std::string jpeg = CodificaJpeg(img);
  // The statement carries the picture in hexadecimal; one beyond the server's packet would
  // only drop the connection.
  if (const int64_t pacote = PacoteDoServidor(dm); pacote > 0 && 2 * int64_t(jpeg.size()) + 4096 > pacote)
    return "A foto tem " + std::to_string(jpeg.size() / 1024) + " KB e o servidor do banco de dados aceita no máximo " +
           std::to_string((pacote - 4096) / 2 / 1024) + " KB (max_allowed_packet); a anterior foi mantida.";
  try {
    TTransacao t(dm);
    if (!dm.FazGeral(apaga, 'E')) throw EDatabaseError("photo delete refused");
    grava.Close();
    grava.ParamByName("cod").SetAsInteger(cod);
    grava.ParamByName("fot").SetAsBlob(jpeg);
    grava.ExecSQL();
    t.Commit();
  } catch (const std::exception& e) {
    GravaLogErro("Int", "photo", e);
    return "Não foi possível gravar a foto, a anterior foi mantida !!!\r\n" + ExceptionText(e);
  }
  return "";
}

std::string LeArquivoDeFoto(const std::string& caminho, std::string& bytes) {
  if (std::string erro = LeBytesDeImagem(caminho, bytes); !erro.empty())
    return "Arquivo não pode ser lido : " + caminho + "\r\n" + erro;
  return "";
}
