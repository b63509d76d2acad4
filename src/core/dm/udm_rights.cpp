// The data module's rights check, combo searches and report templates.
#include <filesystem>

#include "core/dm/udm.h"
#include "platform/os/os.h"
#include "platform/rtl/sysutils.h"

int TDM::UsuPode(const std::string& PodeOque) {
  // The runner logs a failed lookup; the routine stays closed rather than open to everybody.
  if (!FazInterno("select * from tbrot000 where RotAbr=" + QuotedStr(PodeOque), 'A')) return 0;
  if (qrInterno.IsEmpty()) return 1;
  return qrInterno.FieldByName("RotNiv").AsInteger() <= Usuario.niv ? 1 : 0;
}

int TDM::AchaCmb(const std::string& oque, const TStringList& cmb) {
  for (int i = 0; i < cmb.Count(); ++i)
    if (cmb[i] == oque) return i;
  return -1;
}

namespace {

std::string ModeloExtraido(const std::string& recurso) {
  return MapPath("c:\\pelmo\\QUIREL\\ret\\dat\\" + recurso + ".fr3");
}

// The report library is the folder "reports" of the program's resources: one template file per
// report key, "<key>.fr3", the key compared without regard to case as resource names were.
std::string PastaModelos() {
  for (const std::string& root : ResourceRoots())
    if (DirectoryExists(root + "/reports")) return root + "/reports";
  return "";
}

}  // namespace

std::string TDM::CarregaReport(const std::string& recurso) {
  std::string pasta = PastaModelos();
  if (pasta.empty()) throw Exception("Gerenciador de relatórios não encontrado ");
  const std::string naoExiste = "Relatório não existe : '" + recurso + "'";
  // Only a file of the folder itself can match, so a key never reaches outside it.
  std::string origem;
  std::error_code ec;
  for (const auto& entrada : std::filesystem::directory_iterator(pasta, ec))
    if (entrada.is_regular_file(ec) && SameText(entrada.path().filename().string(), recurso + ".fr3")) {
      origem = entrada.path().string();
      break;
    }
  if (origem.empty() || recurso.find_first_of("/\\") != std::string::npos) throw Exception(naoExiste);
  std::string destino = ModeloExtraido(recurso);
  // The templates' folder must be this user's own: a link there would take the copy elsewhere.
  PastaDeTrabalho(ExtractFilePath(destino));
  try {
    SaveFile(destino, LoadFile(origem));
  } catch (const std::exception&) {
    throw Exception(naoExiste);
  }
  return destino;
}

void TDM::ExcluiReport(const std::string& recurso) {
  if (NomeDeArquivo(recurso) != recurso) return;   // never a key that spells a path
  std::string arquivo = ModeloExtraido(recurso);
  if (FileExists(arquivo)) DeleteFile(arquivo);
}
