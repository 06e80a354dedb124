// Stand-in for the vendor's assembler: "mkmco.exe <source.mca>" writes
// <source>.mco holding "MCO:" and the source text.
#include "standin_common.h"

int main(int argc, char** argv) {
    standin::LogRun(argc, argv);
    if (argc < 2) return 2;
    if (standin::HasFailure("mkmco", "nowrite")) return 1;
    std::string output = argv[1];
    if (output.size() >= 4 && output.compare(output.size() - 4, 4, ".mca") == 0) output.resize(output.size() - 4);
    return standin::WriteFile(output + ".mco", "MCO:" + standin::ReadFile(argv[1])) ? 0 : 1;
}
