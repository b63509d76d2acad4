#pragma once
// Operating-system services in place of the Windows ones the screens were written against:
// Windows paths mapped to folders, the program's file and version, the last-input tick for the
// idle exit, the single-instance lock, and picture resources in place of resource libraries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// ---- Windows paths ---------------------------------------------------------------------------
// The folder that stands for the drives: QUIREL_DRIVES when set, else /var/lib/quirel.
std::string DrivesRoot();
// "c:\pelmo\QUIREL\ret\log\Con.err" -> <root>/c/pelmo/quirel/ret/log/con.err: the drive letter
// becomes a folder under the drives root, backslashes become slashes and the whole path is
// lower-cased (one folder is named in several cases). A relative Windows path ("dat\x.ini") only
// has its backslashes turned and is lower-cased; a path without a drive letter or backslash
// (a Linux path a person chose) is returned unchanged. A trailing separator is kept.
std::string MapPath(std::string_view windowsPath);

// ---- installation files ------------------------------------------------------------------------
// A settings file the shop puts in place under its documented name ("c:\pelmo\quirel\ret\dat\NFe.ini",
// "server.dat"; a name without a folder lives in the working folder): the folder mapped as MapPath
// maps it, the name kept as written. In that folder the file of the documented name is the one
// read; without it, a file whose name differs only in letter case ("nfe.ini", "NFE.INI"), so a
// shop is heard whichever way it named the file. When there is none, the documented name in the
// mapped folder (where a file the program writes goes). The first time a name leads to a file
// in this process, and whenever it leads to another one, the installation log (mapped
// "c:\pelmo\quirel\ret\log\Instalacao.log") gets a line naming the file read and any other
// spelling left unread; looking for a file that is not there writes nothing.
std::string ArquivoInstalado(std::string_view caminhoDocumentado);
// The installation log's file, as mapped.
std::string LogInstalacao();

// ---- names taken from data, and the program's folders -----------------------------------------
// The one way a file name taken from the database, a document or a message becomes a name the
// program may use inside a folder of its own: only what follows its last '/' or '\' counts (a
// stored name is never a path), without the blanks around it. "" when nothing usable remains:
// empty, "." or "..", a control character, or more than 255 bytes.
std::string NomeDeArquivo(std::string_view texto);

// A folder of this process alone for its work files: created under $TMPDIR (else /tmp) with
// mode 0700 and a name nobody can foresee, so no other user can put a file or a link in it;
// removed with what it holds when the object goes. Exception when it cannot be created.
class TPastaTemporaria {
public:
  TPastaTemporaria();
  ~TPastaTemporaria();
  TPastaTemporaria(const TPastaTemporaria&) = delete;
  TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;
  const std::string& Caminho() const { return pasta_; }   // without a trailing '/'
  // The path of a file in the folder named `nome` through NomeDeArquivo, or `reserva` (a name
  // the program made) when nothing usable remains of it.
  std::string Arquivo(std::string_view nome, std::string_view reserva = "arquivo") const;

private:
  std::string pasta_;
};

// A folder the program keeps its files in (a mapped "c:\pelmo\..." folder), made ready before
// anything is written there: missing folders are created with mode 0700; one already there must
// be a real folder (not a link) of this user, and so must every folder between the drives folder
// and it (root's are accepted on the way), or Exception names the folder refused. Returns the
// folder with a trailing '/'.
std::string PastaDeTrabalho(const std::string& pasta);

// ---- the program -----------------------------------------------------------------------------
std::string ProgramPath();          // the running executable's full path
std::string ProgramDir();           // its folder, with a trailing '/'
std::string ProgramVersion();       // "1.0.0.0": the version this build carries
// The version text stored in a program file by this build ("" when the file carries none);
// throws Exception when the file cannot be read.
std::string ReadFileVersion(const std::string& path);

// ---- idle time -------------------------------------------------------------------------------
// Tick (GetTickCount) of the last keyboard or mouse input. The window layer calls NoteInput on
// every input event; tests set the tick directly. Starts at the first use.
uint64_t LastInputTick();
void SetLastInputTick(uint64_t tick);
void NoteInput();

// ---- single instance -------------------------------------------------------------------------
// A named lock held while the object lives: a file locked with flock in the runtime folder
// ($XDG_RUNTIME_DIR/quirel, else /tmp/quirel-<uid>), named from the lock's name. That folder is
// used only when it is a real folder of this user with mode 0700; when somebody else made it
// first (or put a link or a file there), the lock lives in a private folder under the user's
// home instead ($XDG_CACHE_HOME/quirel, else ~/.cache/quirel). Acquired() is false when another
// process holds the same name, or when no folder serves: then Error() says why.
class TInstanceLock {
public:
  explicit TInstanceLock(std::string_view name);
  ~TInstanceLock();
  TInstanceLock(const TInstanceLock&) = delete;
  TInstanceLock& operator=(const TInstanceLock&) = delete;
  bool Acquired() const { return fd_ >= 0; }
  const std::string& FileName() const { return file_; }
  const std::string& Error() const { return error_; }   // empty when held by another process

private:
  int fd_ = -1;
  std::string file_, error_;
};
// The runtime folder the lock prefers, and the folder of the user's own it falls back to.
std::string RuntimeDir();
std::string RuntimeDirReserva();

// ---- pictures and resources ------------------------------------------------------------------
// A picture as PNG bytes with its size; toolkit-free, the window layer draws it.
class TPicture {
public:
  bool Empty() const { return png_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::string& Png() const { return png_; }
  // Takes PNG bytes after checking the signature and the header chunk; false (and the picture
  // unchanged) when they are not a PNG picture.
  bool LoadFromPng(std::string bytes);
  void Clear() { png_.clear(); width_ = height_ = 0; }

private:
  std::string png_;
  int width_ = 0, height_ = 0;
};

// Resource libraries are folders: resources/images/<LIBRARY>/<NAME>.png, with LIBRARY the
// library's file name without ".dll" in capitals ("ZAZIVOZ", "DIZUROR"; the program's own
// resources are "QUIREL"). Found only in QUIREL_RESOURCES when that is set, else beside the
// program (its folder and up to three folders above it), else in the source tree this build
// came from.
std::optional<std::string> ResourceLibraryDir(std::string_view library);
// The folders searched for resources, in that order (QUIREL_RESOURCES alone when set).
std::vector<std::string> ResourceRoots();
std::optional<std::string> FindResource(std::string_view library, std::string_view name);
