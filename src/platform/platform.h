#pragma once

namespace zorpcot {

class Environment;
class Clock;
class Random;
class Notices;
class Network;
class Desktop;

// What the run takes from the operating system, bundled so that tests can
// hand in fakes. The objects are owned by the caller and outlive the run.
struct Platform {
  Environment& environment;
  Clock& clock;
  Random& random;
  Notices& notices;
  Network& network;
  Desktop& desktop;
};

}  // namespace zorpcot
