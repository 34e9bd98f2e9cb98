/*
 * Defines the run's shared variables and the reset that puts them back to their start values.
 */
#include "front/program_state.h"

namespace zamborix {

CharVar KEY = make_charvar(1);

float ERP_MAX = 0.0f;
float DIST_TARGET = 0.0f;
float HAAT = 0.0f;
float HAAT_MIN = 0.0f;
float DIST_MIN = 0.0f;
float DIST_MAX = 0.0f;
float FIELD_REF = 0.0f;

float ERP = 0.0f;
float FIELD = 0.0f;
float DISTANCE = 0.0f;
int16_t STATUS = 0;

int16_t CHANNEL = 0;
int16_t SWITCH = 0;
int16_t CURVE = 0;

// Repeats the initial values above, so a variable added there needs its line here too, or it keeps
// its old value.
void reset_program_state() {
  KEY = make_charvar(1);
  ERP_MAX = 0.0f;
  DIST_TARGET = 0.0f;
  HAAT = 0.0f;
  HAAT_MIN = 0.0f;
  DIST_MIN = 0.0f;
  DIST_MAX = 0.0f;
  FIELD_REF = 0.0f;
  ERP = 0.0f;
  FIELD = 0.0f;
  DISTANCE = 0.0f;
  STATUS = 0;
  CHANNEL = 0;
  SWITCH = 0;
  CURVE = 0;
}

}  // namespace zamborix
