// Text helpers: UTF-8 aware positions and case, SQL quoting, Windows-1252 and files.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/cp1252.h"
#include "platform/rtl/sysutils.h"

namespace {

TEST(Text, PositionsCountCharactersNotBytes) {
  const std::string s = "Açúcar União";
  EXPECT_EQ(Length(s), 12);
  EXPECT_EQ(Copy(s, 2, 3), "çúc");
  EXPECT_EQ(Copy(s, 0, 2), "Aç");        // index below 1 starts at the first character
  EXPECT_EQ(Copy(s, 10, 99), "ião");
  EXPECT_EQ(Copy(s, 20, 1), "");
  EXPECT_EQ(Copy(s, 1, -1), "");
  EXPECT_EQ(Pos("União", s), 8);
  EXPECT_EQ(Pos("x", s), 0);
  EXPECT_EQ(PadLeft("ção", 5, '0'), "00ção");
  EXPECT_EQ(PadRight("ção", 5), "ção  ");
  EXPECT_EQ(PadRight("longo", 3), "longo");
  EXPECT_EQ(StringOfChar("-", 3), "---");
  EXPECT_EQ(StringOfChar("é", 2), "éé");
}

TEST(Text, CaseMappingOfAccentedLetters) {
  struct { const char* in; const char* up; const char* low; } cases[] = {
      {"ação", "AÇÃO", "ação"}, {"Ñandú Øre", "ÑANDÚ ØRE", "ñandú øre"}, {"ÿ ß", "Ÿ ß", "ÿ ß"},
      {"Łódź", "ŁÓDŹ", "łódź"}, {"abc123", "ABC123", "abc123"}};
  for (auto& c : cases) {
    EXPECT_EQ(UpperCase(c.in), c.up) << c.in;
    EXPECT_EQ(LowerCase(c.in), c.low) << c.in;
  }
  // SameText compares ASCII in place and lowers only from the first accented letter on.
  struct { const char* a; const char* b; bool igual; } textos[] = {
      {"CAFÉ", "café", true},   {"cafe", "café", false}, {"PreQtd", "preqtd", true},
      {"PreQtd", "PreQtdX", false}, {"", "", true},     {"a", "", false},
      {"ÁGUA", "água", true},  {"ÉxA", "éxb", false},   {"x[", "X{", false}};
  for (auto& t : textos) {
    EXPECT_EQ(SameText(t.a, t.b), t.igual) << t.a << " / " << t.b;
    EXPECT_EQ(SameText(t.b, t.a), t.igual) << t.b << " / " << t.a;
  }
  EXPECT_EQ(UpperCase(std::string("a\xFF" "b")), "A\xFF" "B");   // stray bytes kept as they were
}

TEST(Text, TrimReplaceSplitAccents) {
  EXPECT_EQ(Trim("\t x y \r\n"), "x y");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a \t"), "  a");
  EXPECT_EQ(StringReplace("a.b.c", ".", ""), "abc");
  EXPECT_EQ(StringReplace("a.b.c", ".", "-", false), "a-b.c");
  EXPECT_EQ(StringReplace("Ação AÇÃO ação", "ação", "x", true, true), "x x x");
  EXPECT_EQ(StringReplace("abc", "", "x"), "abc");
  EXPECT_EQ(SplitString("a;;b;", ';'), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(RemoveAccents("Ação Ébano Çà ü ÿ ß"), "Acao Ebano Ca u y ß");
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters) {
  EXPECT_TRUE(IsValidUtf8("ação €"));
  for (const char* bad : {"\xC3", "\xC3(", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "a\x80"})
    EXPECT_FALSE(IsValidUtf8(bad)) << bad;
  // long ASCII runs pass in words: a sequence is judged wherever it falls among them, a cut one
  // at the very end included
  const std::string ascii(24, 'a');
  for (std::size_t p = 0; p <= ascii.size(); ++p) {
    for (const std::string bad : {"\xC3", "\xC3(", "\xC0\xAF", "\xED\xA0\x80", "\x80"})
      EXPECT_FALSE(IsValidUtf8(ascii.substr(0, p) + bad + ascii.substr(p))) << p << " " << bad;
    EXPECT_FALSE(IsValidUtf8(ascii.substr(0, p) + "\xE2\x82")) << p;
    for (const std::string good : {"\xC3\xA7", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD"})
      EXPECT_TRUE(IsValidUtf8(ascii.substr(0, p) + good + ascii.substr(p))) << p << " " << good;
  }
  EXPECT_EQ(Utf8ToU32("a\xC3"), U"a\uFFFD");
  EXPECT_EQ(U32ToUtf8(U"ç€😀"), "ç€😀");
}

TEST(QuotedStr, EscapesEverythingThatCouldEndTheLiteral) {
  struct { std::string in, out; } cases[] = {
      {"O'Brien\\", "'O\\'Brien\\\\'"},
      {"", "''"},
      {"a\"b", "'a\\\"b'"},
      {std::string("nul\0byte", 8), "'nul\\0byte'"},
      {"x\r\ny\x1a", "'x\\r\\ny\\Z'"},
      {"'; drop table cdusu000; --", "'\\'; drop table cdusu000; --'"},
      {"\\'", "'\\\\\\''"},
      {"ação", "'ação'"}};
  for (auto& c : cases) EXPECT_EQ(QuotedStr(c.in), c.out) << c.in;
}

TEST(Cp1252, RoundTripsEveryAssignedCharacter) {
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  std::string utf8 = Cp1252ToUtf8(all);
  // The five unassigned bytes read back as C1 controls, which are no Windows-1252 characters: a
  // file gets "?" for them; the byte form keeps them for byte strings kept as text.
  std::string assigned = all;
  for (char b : {'\x81', '\x8D', '\x8F', '\x90', '\x9D'}) assigned[static_cast<unsigned char>(b) - 1] = '?';
  EXPECT_EQ(Utf8ToCp1252(utf8), assigned);
  EXPECT_EQ(Utf8ToCp1252Bytes(utf8), all);
  EXPECT_EQ(Utf8ToCp1252("a\u0081b\u008Dc\u008Fd\u0090e\u009Df\u0085"), "a?b?c?d?e?f?");
  EXPECT_FALSE(FitsCp1252("\u0090"));
  EXPECT_EQ(Cp1252ToUtf8("\x80\x93\xE7"), "€“ç");
  EXPECT_EQ(Utf8ToCp1252("ação € “x”"), "a\xE7\xE3o \x80 \x93x\x94");
  EXPECT_EQ(Utf8ToCp1252("日本 😀"), "?? ?");     // no Windows-1252 form: one '?' per character
  EXPECT_TRUE(FitsCp1252("Preço R$ 1,50 — ok"));
  EXPECT_FALSE(FitsCp1252("日"));
  EXPECT_EQ(Length(Cp1252ToUtf8("\xE7\xE3")), 2);   // widths still count characters
}

// A folder of the test's own (mkdtemp): a run of another checkout at the same time never
// writes or removes it.
std::filesystem::path PastaPropria(const std::string& prefixo) {
  std::string modelo = (std::filesystem::temp_directory_path() / (prefixo + "XXXXXX")).string();
  if (!::mkdtemp(modelo.data())) throw std::runtime_error("mkdtemp: " + modelo);
  return modelo;
}

class FilesTest : public ::testing::Test {
protected:
  void SetUp() override { dir_ = PastaPropria("quirel-rtl-"); }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
};

TEST_F(FilesTest, SaveCreatesFoldersAndIsBinarySafe) {
  std::string path = (dir_ / "a" / "b" / "f.bin").string();
  std::string bytes("x\0y\r\n\xFF", 6);
  SaveFile(path, bytes);
  EXPECT_TRUE(FileExists(path));
  EXPECT_FALSE(FileExists((dir_ / "a").string()));
  EXPECT_TRUE(DirectoryExists((dir_ / "a").string()));
  EXPECT_EQ(LoadFile(path), bytes);
  SaveFile(path, "new");
  EXPECT_EQ(LoadFile(path), "new");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "a" / "b"), {}), 1);  // no temporaries left
  EXPECT_TRUE(DeleteFile(path));
  EXPECT_THROW(LoadFile(path), Exception);
}

// Files whose size says all they hold, and files of /proc, which tell no size (0) but still
// hold text, some more than any one read takes.
TEST_F(FilesTest, LoadReadsAFileWholeWhateverSizeItTells) {
  auto porStdio = [](const std::string& path) {
    std::string r;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      char buf[4096];
      for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) r.append(buf, n);
      std::fclose(f);
    }
    return r;
  };
  std::string grande(300000, '\0');
  for (size_t i = 0; i < grande.size(); ++i) grande[i] = char(i * 7 % 251);
  const std::string vazio = (dir_ / "vazio").string(), bin = (dir_ / "grande.bin").string();
  SaveFile(vazio, "");
  SaveFile(bin, grande);
  EXPECT_EQ(LoadFile(vazio), "");
  EXPECT_EQ(LoadFile(bin), grande);
  for (const char* proc : {"/proc/self/status", "/proc/self/maps"}) {
    std::string lido = LoadFile(proc);
    EXPECT_GT(lido.size(), 100u) << proc;
    EXPECT_EQ(lido.substr(0, 40), porStdio(proc).substr(0, 40)) << proc;
    EXPECT_EQ(lido.back(), '\n') << proc;
  }
  // a pipe tells no size either, and brings more than one read takes
  const std::string fila = (dir_ / "fila").string();
  ASSERT_EQ(::mkfifo(fila.c_str(), 0600), 0);
  std::thread escritor([&] {
    if (FILE* f = std::fopen(fila.c_str(), "wb")) {
      std::fwrite(grande.data(), 1, 50000, f);
      std::fclose(f);
    }
  });
  EXPECT_EQ(LoadFile(fila), grande.substr(0, 50000));
  escritor.join();
}

// A name up to the file system's limit of 255 bytes is written whole, 4-byte letters wherever the
// work file's name must be cut: the work file stays in the same folder under a name the folder
// takes, cut at a whole letter. A name the folder refuses itself (longer than the limit, or than
// the path leaves room for) is told apart from any other failure, so that a caller can write
// under another name.
TEST_F(FilesTest, NamesUpToTheFileSystemsLimitAreWrittenAndANameRefusedIsToldApart) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_);
  const std::string pasta = dir_.string() + "/";
  for (size_t bytes : {240u, 245u, 246u, 250u, 254u, 255u}) {
    for (size_t desvio = 0; desvio < 4; ++desvio) {   // where the cut falls inside a letter
      std::string nome(desvio + 1, 'n');
      while (nome.size() + 4 + 4 <= bytes) nome += "\xF0\x9D\x84\x9E";   // "𝄞"
      while (nome.size() + 4 < bytes) nome += "a";
      nome += ".xml";
      ASSERT_EQ(nome.size(), bytes);
      SCOPED_TRACE(std::to_string(bytes) + " bytes, " + std::to_string(desvio));
      {
        TAtomicFile f(pasta + nome);
        const std::string trabalho = f.TempName();
        EXPECT_EQ(ExtractFilePath(trabalho), pasta);
        const std::string so = ExtractFileName(trabalho);
        EXPECT_LE(so.size(), 255u);
        EXPECT_TRUE(IsValidUtf8(so)) << so;
        f.Write(nome);
        f.Commit();
      }
      EXPECT_EQ(LoadFile(pasta + nome), nome);
      SaveFile(pasta + nome, "de novo");   // replaced whole
      EXPECT_EQ(LoadFile(pasta + nome), "de novo");
      fs::remove(pasta + nome);
      EXPECT_TRUE(fs::is_empty(dir_));   // no work file left
    }
  }
  // refused as a name: too long for the folder, or for the path the folder leaves
  EXPECT_THROW(SaveFile(pasta + std::string(252, 'a') + ".xml", "x"), EFileNameRefused);
  std::string funda = pasta;   // a folder whose path leaves 150 bytes
  while (funda.size() + 201 <= PATH_MAX - 150) funda += std::string(200, 'd') + "/";
  funda += std::string(PATH_MAX - 150 - funda.size() - 1, 'e') + "/";
  ASSERT_EQ(funda.size(), static_cast<size_t>(PATH_MAX - 150));
  fs::create_directories(funda);
  EXPECT_THROW(SaveFile(funda + std::string(150, 'b'), "x"), EFileNameRefused);
  // a name that fits the path with nothing to spare has a work file that fits too
  SaveFile(funda + std::string(149, 'c'), "cabe");
  EXPECT_EQ(LoadFile(funda + std::string(149, 'c')), "cabe");
  // any other failure is no refusal of the name
  SaveFile(pasta + "arquivo", "");
  try {
    TAtomicFile f(pasta + "arquivo/dentro.xml");
    ADD_FAILURE() << "criado dentro de um arquivo";
  } catch (const EFileNameRefused&) {
    ADD_FAILURE() << "recusado como nome";
  } catch (const Exception&) {
  }
}

TEST_F(FilesTest, PlantedLinksAtTheNamesWrittenLeaveTheirTargetsUntouched) {
  namespace fs = std::filesystem;
  fs::create_directories(dir_);
  const std::string segredo = (dir_ / "segredo").string();
  SaveFile(segredo, "privado");
  auto planta = [&](const std::string& nome) { fs::create_symlink(segredo, dir_ / nome); };

  // the temporary name a whole-file write used to take
  planta("f.txt.tmp" + std::to_string(::getpid()));
  SaveFile((dir_ / "f.txt").string(), "novo");
  EXPECT_EQ(LoadFile((dir_ / "f.txt").string()), "novo");
  // a link standing at the destination itself is replaced, not written through
  planta("g.txt");
  SaveFile((dir_ / "g.txt").string(), "g");
  EXPECT_FALSE(fs::is_symlink(dir_ / "g.txt"));
  // appending refuses a link, another name of a file, and a file of another user
  planta("log.err");
  EXPECT_THROW(AppendFile((dir_ / "log.err").string(), "linha"), Exception);
  fs::create_hard_link(segredo, dir_ / "outro.err");
  EXPECT_THROW(AppendFile((dir_ / "outro.err").string(), "linha"), Exception);
  if (::geteuid() == 0) {
    SaveFile((dir_ / "alheio.err").string(), "de outro");
    ASSERT_EQ(::chown((dir_ / "alheio.err").c_str(), 4242, 4242), 0);
    EXPECT_THROW(AppendFile((dir_ / "alheio.err").string(), "linha"), Exception);
    EXPECT_EQ(LoadFile((dir_ / "alheio.err").string()), "de outro");
  }
  EXPECT_EQ(LoadFile(segredo), "privado");

  // a log of its own is created private and only grows
  const std::string log = (dir_ / "Con.err").string();
  AppendFile(log, "um\r\n");
  AppendFile(log, "dois\r\n");
  EXPECT_EQ(LoadFile(log), "um\r\ndois\r\n");
  EXPECT_EQ(fs::status(log).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FilesTest, AnAtomicFileLeftUnfinishedLeavesTheOldContentAndNoTemporary) {
  const std::string f = (dir_ / "x" / "dados.txt").string();
  SaveFile(f, "velho");
  {
    TAtomicFile a(f);
    a.Write("pela metade");
    EXPECT_EQ(ExtractFilePath(a.TempName()), ExtractFilePath(f));   // in the destination's own folder
  }
  EXPECT_EQ(LoadFile(f), "velho");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "x"), {}), 1);
  TAtomicFile b(f);
  b.Write("novo");
  b.Commit();
  EXPECT_EQ(LoadFile(f), "novo");
  // the permissions of any new file of this process, not the temporary file's private ones
  mode_t mascara = ::umask(0);
  ::umask(mascara);
  struct stat st {};
  ASSERT_EQ(::stat(f.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mascara);
}

TEST(FileNames, Parts) {
  EXPECT_EQ(ExtractFilePath("/x/y/z.txt"), "/x/y/");
  EXPECT_EQ(ExtractFileName("/x/y/z.txt"), "z.txt");
  EXPECT_EQ(ExtractFileExt("/x.d/y/z.tar.gz"), ".gz");
  EXPECT_EQ(ExtractFileExt("/x.d/y/z"), "");
  EXPECT_EQ(ExtractFilePath("c:\\pelmo\\a.ini"), "c:\\pelmo\\");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/x"), "/x/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/x/"), "/x/");
}

}  // namespace
