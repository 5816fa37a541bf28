// The two sounds: the siren of the error box and the short refusal beep.
#include "screen/toolkit.h"

void SirenSound() {
  StopTone();
  for (unsigned hz = 1000; hz <= 2000; ++hz) StartTone(hz);
  for (unsigned hz = 2000; hz >= 1000; --hz) StartTone(hz);
  StopTone();
  for (unsigned hz = 1000; hz <= 2000; ++hz) StartTone(hz);
  StopTone();
}

void RefusalSound() {
  StopTone();
  for (unsigned hz = 440; hz <= 495; ++hz) {
    StartTone(hz);
    Pause(2);
  }
  for (unsigned hz = 400; hz >= 280; --hz) {
    StartTone(hz);
    Pause(1);
  }
  StopTone();
}
