// One run of the data builder: command line, inputs, generated texts and the
// vendor tool pipeline that ends in the HEX image of the custom data area.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace pack {

// The output files, all named from the output prefix.
struct OutputFiles {
    explicit OutputFiles(const std::string& prefix)
        : source(prefix + ".mca"), model(prefix + ".mco"), link_response(prefix + ".res"), map(prefix + ".map"),
          hex(prefix + ".hex"), binary(prefix + ".bin"), header(prefix + ".h") {}
    std::string source;
    std::string model;
    std::string link_response;
    std::string map;
    std::string hex;
    std::string binary;
    std::string header;
};

// The linker's response file text.
std::string LinkResponseText(const OutputFiles& files, std::uint32_t data_address, std::uint32_t end_address,
                             const std::string& model_list);

// Runs the builder with the program's arguments (without the program name),
// printing the usage text on `out` and the one error line on `err`; answers
// the exit code.
int RunDataBuilder(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace pack
