#include "engine.hpp"

namespace mvk {

Engine::Engine(const Build& build) : build_(build) {}

Outcome Engine::run(EngineIo&, SeriesData&, RunOptions&, Protocol&) { return Outcome::Finished; }

}  // namespace mvk
