// A stand-in for the reader program, run by the tests in the program's folder: it answers a
// list run with the lines of "master.src" and a price run with the lines of "<symbol>.src"
// from the database folder, reporting through "Pelloran.ini" as the real one does.
// A test tool only: the product never ships it.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

void WriteAtomic(const std::string& path, const std::string& text) {
  const std::string temp = path + ".tmp";
  std::ofstream(temp, std::ios::binary) << text;
  std::rename(temp.c_str(), path.c_str());
}

void WriteIni(const std::string& status, const std::string& listMax, const std::string& dataMax) {
  WriteAtomic("Pelloran.ini", "[General]\r\nStatus=" + status + "\r\nMaxEntries=" + listMax + "\r\n[Data]\r\nMaxEntries=" +
                                  dataMax + "\r\n");
}

std::string Between(const std::string& arg) { return arg.substr(2, arg.size() > 3 ? arg.size() - 3 : 0); }

}  // namespace

int main(int argc, char** argv) {
  bool list = false;
  std::string folder, symbol, all;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    all += a + "\n";
    if (a == "/m") list = true;
    if (a.rfind("/p", 0) == 0) folder = Between(a);
    if (a.rfind("/f", 0) == 0) symbol = Between(a);
  }
  WriteAtomic("args.txt", all);
  WriteIni("0", "", "");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // A database folder holding "nocount" makes a run that finishes without its entry count.
  if (std::ifstream(folder + "/nocount").good()) {
    WriteIni("Finished", "", "");
    return 0;
  }
  std::ifstream in(folder + "/" + (list ? std::string("master.src") : symbol + ".src"), std::ios::binary);
  std::stringstream body;
  body << in.rdbuf();
  const std::string text = body.str();
  int lines = 0;
  for (char c : text) lines += c == '\n';
  const std::string n = std::to_string(lines);
  WriteIni("0", list ? n : "", list ? "" : n);
  WriteAtomic(list ? "~MASTER.OMG" : "~data.omg", text);
  WriteIni(n, list ? n : "", list ? "" : n);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  WriteIni("Finished", list ? n : "", list ? "" : n);
  return 0;
}
