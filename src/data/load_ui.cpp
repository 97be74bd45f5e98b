/*
 * Gives loaders one access point to the Open window's hooks, with do-nothing hooks when none are
 * installed.
 */
#include "data/load_routines.h"

namespace vantaro {

namespace {
LoadWindowHooks& DefaultHooks() {
  static LoadWindowHooks hooks;
  return hooks;
}
LoadWindowHooks* g_hooks = nullptr;
}  // namespace

LoadWindowHooks& LoadUi() { return g_hooks ? *g_hooks : DefaultHooks(); }
void SetLoadUi(LoadWindowHooks* hooks) { g_hooks = hooks; }

}  // namespace vantaro
