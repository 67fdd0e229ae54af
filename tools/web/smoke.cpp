// The web libraries' last check: tools/web-deps.sh links this against build/web-deps/prefix, so
// every library the web build needs is shown to compile and link for emscripten together.
#include <SDL.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <btBulletDynamicsCommon.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>

namespace {

// Exercises SDL video and audio, SDL_mixer, SDL_ttf, Bullet and SQLite with one small task apiece.
// main runs them in sequence and stops at the first failure, where fail prints the reason to
// stderr and hands back 1 as the exit code. step_world and query_sqlite check a computed result,
// so those two libraries must work and not merely link.
int fail(const char* what, const char* why) {
  std::fprintf(stderr, "smoke: %s failed: %s\n", what, why);
  return 1;
}

bool step_world() {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  btSphereShape shape(0.5f);
  btDefaultMotionState motion(btTransform(btQuaternion::getIdentity(), btVector3(0, 2, 0)));
  btRigidBody body(btRigidBody::btRigidBodyConstructionInfo(1.0f, &motion, &shape, btVector3(1, 1, 1)));
  world.addRigidBody(&body);
  // One step of 1/60 s under Bullet's default gravity of -10 moves the body from y = 2 to about
  // 1.997, enough for the comparison below.
  world.stepSimulation(1.0f / 60.0f);
  // The world holds a bare pointer to the body, which is destroyed before it, so the body has to
  // leave first.
  world.removeRigidBody(&body);
  return body.getWorldTransform().getOrigin().getY() < 2.0f;
}

bool query_sqlite() {
  sqlite3* raw = nullptr;
  if (sqlite3_open(":memory:", &raw) != SQLITE_OK) return false;
  std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, sqlite3_close);
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db.get(), "SELECT 6 * 7", -1, &stmt, nullptr) != SQLITE_OK) return false;
  const bool ok = sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_int(stmt, 0) == 42;
  // Finalized before db closes the connection, since sqlite3_close refuses while a statement is
  // still open.
  sqlite3_finalize(stmt);
  return ok;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO) != 0) return fail("SDL_Init", SDL_GetError());
  // These attributes take effect at window creation, so they must precede it; ES 3.0 corresponds
  // to WebGL 2 under emscripten.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window = SDL_CreateWindow("smoke", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        320, 240, SDL_WINDOW_OPENGL);
  if (window == nullptr) return fail("SDL_CreateWindow", SDL_GetError());
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) return fail("SDL_GL_CreateContext", SDL_GetError());
  if (Mix_OpenAudio(48000, AUDIO_S16SYS, 2, 1024) != 0) return fail("Mix_OpenAudio", Mix_GetError());
  if (TTF_Init() != 0) return fail("TTF_Init", TTF_GetError());
  if (!step_world()) return fail("the Bullet world's step", "the body did not fall");
  if (!query_sqlite()) return fail("the SQLite query", "SELECT 6 * 7 did not give 42");
  std::puts("smoke: every library answered");
  // Teardown runs in reverse order of setup, with SDL_Quit last.
  TTF_Quit();
  Mix_CloseAudio();
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
