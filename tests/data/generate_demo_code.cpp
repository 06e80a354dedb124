// Writes the code a template generates for the demo module, as the window
// would after connecting to it: the demo module in the simulator (in this
// process), connected and read in full, then Generate Code.
//
//   generate_demo_code DEMO_JSON DATA_FOLDER TEMPLATE_FILE OUT
//
// Exit 0 when OUT was written. Used by the firmware tests, which compile the
// generated sketch with the boards' own compiler.
#include <cstdlib>
#include <iostream>

#include "desk/model/code_generator.h"
#include "desk/model/connection.h"
#include "desk/model/full_read.h"
#include "desk/model/program_data.h"
#include "desk/model/template_choice.h"
#include "sim/module_state_json.h"
#include "sim/simulator.h"
#include "tests/support/recording_user_interface.h"
#include "tests/support/temp_folder.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: generate_demo_code DEMO_JSON DATA_FOLDER TEMPLATE_FILE OUT\n";
        return 2;
    }
    const std::string dataFolder = argv[2];
    CTempFolder folder;
    // The direct link keeps the language in the settings file: not the user's.
    setenv("XDG_CONFIG_HOME", folder.File("config").c_str(), 1);

    sim::SimModuleState state;
    std::string error;
    if (!sim::LoadModuleState(argv[1], state, &error)) {
        std::cerr << error << "\n";
        return 1;
    }
    sim::SimOptions options;
    options.portsFolder = folder.File("ports");
    options.timeScale = 0.02;
    sim::CSimulator simulator(options, state);
    if (!simulator.Start(&error)) {
        std::cerr << error << "\n";
        return 1;
    }

    auto candidates = model::TemplateCandidates(dataFolder + "/Config.ini");
    auto candidate = model::FindTemplateCandidate(candidates, argv[3]);
    if (!candidate) {
        std::cerr << "no template " << argv[3] << " in " << dataFolder << "/Config.ini\n";
        return 1;
    }

    CRecordingUserInterface ui;
    int code = 1;
    {
        CProgramData data(ui);
        CWorkerWaiter waiter;
        CProgramWorkers workers(data);
        workers.SetNotify(&waiter);
        ConnectionState connection;
        IConnectionFrontEnd frontEnd;
        if (ConnectModule(data, simulator.PortPath(), connection, frontEnd) &&
            ReadAllContents(workers, waiter, 0)) {
            model::GenerateResult result =
                model::GenerateCode(dataFolder, candidate->spec, argv[4], data.store, connection.language);
            if (result.Ok()) {
                code = 0;
            } else {
                std::cerr << result.detail << "\n";
            }
        } else {
            std::cerr << "could not connect to the simulated demo module and read it\n";
        }
        DisconnectModule(data, connection, frontEnd, [&] { workers.StopReaders(); });
    }
    for (const auto& m : ui.Messages()) std::cerr << m.caption << ": " << m.text << "\n";
    simulator.Stop();
    return code;
}
