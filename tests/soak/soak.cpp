#include "soak/soak.hpp"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <new>

#include <fmt/format.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
// The sanitizer runtime has it; this compiler ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

#include "app/demo_system.hpp"
#include "app/frame_loop.hpp"
#include "app/state_game.hpp"
#include "soak/player.hpp"
#include "support/demo/ids.hpp"
#include "util/random.hpp"

namespace tessarin::test::soak {

namespace {

using Failure = std::optional<std::string>;
// The frame a child process is at, in memory it shares with its parent.
using Progress = std::atomic<std::uint64_t>;

// How far the footprint may grow past the warm-up's. Textures and objects stay put once every
// map and screen was seen but for a few frame sets (the player's rarer animations) and the items
// the player drops on a map; the resident set also holds the allocator's caches and the freed
// blocks the sanitizer holds back (16 MiB, see soak_test.cpp).
constexpr std::size_t kTextureSlack = 256;
constexpr std::size_t kObjectSlack = 16;
constexpr std::size_t kHeapSlackKib = 2 * 1024;
constexpr std::size_t kResidentSlackKib = 32 * 1024;
// After a hundred switches more than after one.
constexpr std::size_t kSwitchHeapSlackKib = 256;
constexpr std::size_t kSwitchResidentSlackKib = 20 * 1024;
constexpr int kResidentEvery = 64;
constexpr std::uint64_t kReportEvery = 10'000;

// Runs `body` in a child process. The child reports its frame into `Progress`; any way it ends
// but a clean return of none (a failed check, a fatal error, a sanitizer report, a leak, a
// signal) comes back as the frame and how it ended.
Failure in_child(const std::function<Failure(Progress&)>& body) {
    void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return "mmap failed";
    auto* progress = new (shared) Progress(0);
    (void)demo_dir();  // written once, by the parent, so that no child removes it on its way out
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        const Failure failure = body(*progress);
        if (failure) {
            std::fprintf(stderr, "soak: frame %llu: %s\n", static_cast<unsigned long long>(progress->load()),
                         failure->c_str());
            std::fflush(nullptr);
            std::_Exit(1);
        }
#ifdef __SANITIZE_ADDRESS__
        __lsan_do_leak_check();
#endif
        std::fflush(nullptr);
        std::_Exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return "waitpid failed";
    }
    const std::uint64_t frame = progress->load();
    munmap(shared, sizeof(Progress));
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
    const std::string how = WIFEXITED(status) ? fmt::format("exit status {}", WEXITSTATUS(status))
                                              : fmt::format("signal {}", WTERMSIG(status));
    return fmt::format("frame {}: {}", frame, how);
}

std::size_t resident_kib() {
    std::ifstream statm("/proc/self/statm");
    std::size_t size = 0, resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

// The bytes allocated and not freed; unlike the resident set, blind to the blocks the sanitizer
// holds back after they were freed.
std::size_t heap_kib() {
#ifdef __SANITIZE_ADDRESS__
    return __sanitizer_get_current_allocated_bytes() / 1024;
#else
    return mallinfo2().uordblks / 1024;
#endif
}

struct Footprint {
    std::size_t textures = 0;
    std::size_t objects = 0;
    std::size_t heap_kib = 0;
    std::size_t resident_kib = 0;
};

// By map id.
using ObjectCounts = std::map<std::uint32_t, std::size_t>;

std::string describe(const Footprint& f) {
    return fmt::format("{} textures, {} objects, {} KiB heap, {} KiB resident", f.textures, f.objects, f.heap_kib,
                       f.resident_kib);
}

// The demo world behind the frame loop, with the player's input and the checks of every frame.
class Session {
public:
    Session(std::uint64_t seed, Progress& frame)
        : system_(start_demo(clock_, app::make_state_game)),
          player_(seed, system_.ui->windows().size()),
          loop_(system_, clock_, player_),
          frame_(frame),
          screens_from_(system_.ui->windows().size()) {}

    game::state::GameState& state() { return static_cast<app::StateGame&>(*system_.game).state(); }
    ui::Ui& ui() { return *system_.ui; }
    std::uint32_t map() { return state().map_id.value_or(~0u); }
    std::size_t maps_entered() const { return maps_entered_; }
    std::size_t screens_opened() const { return screens_opened_; }
    // The most objects seen on each map.
    const ObjectCounts& most_objects() const { return most_objects_; }
    bool screen_open() { return ui().windows().size() > screens_from_ || ui().capture().has_value(); }

    Footprint footprint() {
        return {system_.textures->borrow()->size(), state().world->borrow()->objects.handles().size(), heap_kib(),
                resident_kib()};
    }

    // One frame, with the player's input unless `input` is off; what failed of the checks.
    Failure step(bool input = true) {
        if (input) {
            player_.next_frame(state(), ui());
        } else {
            player_.hold();
        }
        const std::uint32_t before = map();
        if (!loop_.pass()) return "the frame loop ended";
        ++frame_;
        if (map() != before) ++maps_entered_;
        if (ui().windows().size() > windows_) ++screens_opened_;
        windows_ = ui().windows().size();
        std::size_t& most = most_objects_[map()];
        most = std::max(most, state().world->borrow()->objects.handles().size());
        const auto w = state().world->borrow();
        const std::optional<util::Handle> dude = w->objects.dude();
        if (!dude) return "no player";
        const auto pos = w->objects.get(*dude)->pos;
        if (!pos) return "the player has no position";
        if (!w->objects.on_grid(*pos)) return fmt::format("the player stands off the grid at {}", *pos);
        if (w->ambient_light() > 0x10000) return fmt::format("ambient light {:#x}", w->ambient_light());
        return std::nullopt;
    }

    // Frames until `done` holds, with `gesture` planned whenever the player is idle; fails after
    // `budget` frames.
    Failure drive(std::string_view goal, int budget, const std::function<void()>& gesture,
                  const std::function<bool()>& done) {
        for (int i = 0; i < budget; ++i) {
            if (done()) return std::nullopt;
            if (player_.idle()) {
                gesture();
                // Time for the game to answer.
                player_.wait(2);
            }
            if (Failure f = step()) return f;
        }
        return fmt::format("warm-up: could not {} in {} frames", goal, budget);
    }

    // Closes whatever the warm-up opened, by clicking in it.
    Failure settle() {
        return drive(
            "close the screens", 3000,
            [&] {
                if (ui().capture()) {
                    player_.release_capture(ui());
                } else {
                    player_.click_screen(ui());
                }
            },
            [&] { return !screen_open(); });
    }

    // Every screen opened once and every map visited; the game is back on the first map.
    Failure warm_up() {
        const auto to_map = [&](std::string_view goal, std::uint32_t id) {
            return drive(goal, 3000, [&] { player_.walk_to_exit(state(), ui()); }, [&, id] { return map() == id; });
        };
        const std::vector<std::function<Failure()>> steps = {
            [&] {
                return drive("open the skill-use screen", 60, [&] { player_.click_knackbook_button(ui()); },
                             [&] { return screen_open(); });
            },
            [&] { return settle(); },
            [&] {
                return drive("open the inventory", 60, [&] { player_.click_inventory_button(ui()); },
                             [&] { return screen_open(); });
            },
            [&] { return settle(); },
            [&] {
                return drive("talk to the villager", 1200, [&] { player_.talk(state(), ui()); },
                             [&] { return state().dialog.has_value(); });
            },
            [&] { return settle(); },
            [&] {
                return drive("open an action menu", 600, [&] { player_.long_press_object(state(), ui()); },
                             [&] { return ui().capture().has_value(); });
            },
            [&] { return settle(); },
            [&] { return to_map("reach demo2", demo::map::kDemo2); },
            [&] { return settle(); },
            [&] { return to_map("come back to demo1", demo::map::kDemo1); },
            [&] { return settle(); },
        };
        for (const auto& s : steps)
            if (Failure f = s()) return f;
        return std::nullopt;
    }

    // A frame without the player's input, after an exit taken at once.
    Failure take_exit(std::uint32_t map_id, graphics::geometry::Point to) {
        state().handle_map_exit({{asset::map::ExitTarget::Map{map_id}}, {0, to}, graphics::geometry::Direction::SW},
                                ui());
        if (map() != map_id) return fmt::format("the exit to map {} was not taken", map_id);
        return step(false);
    }

private:
    FakeClock clock_;
    app::System system_;
    Player player_;
    app::FrameLoop loop_;
    Progress& frame_;
    std::size_t screens_from_;
    std::size_t maps_entered_ = 0;
    std::size_t screens_opened_ = 0;
    std::size_t windows_ = 0;
    ObjectCounts most_objects_;
};

Failure play(const SoakRun& run, Progress& frame) {
    util::thread_rng().seed(run.seed);
    Session session(run.seed, frame);
    if (Failure f = session.warm_up()) return f;
    const std::uint64_t warm_frames = frame.load();
    const Footprint warm = session.footprint();
    const ObjectCounts warm_objects = session.most_objects();
    Footprint most = warm;
    while (frame.load() < run.frames) {
        if (Failure f = session.step()) return f;
        const Footprint now = session.footprint();
        const std::size_t objects_bound = warm_objects.at(session.map()) + kObjectSlack;
        if (now.objects > objects_bound)
            return fmt::format("{} objects on map {}, at most {} after the warm-up", now.objects, session.map(),
                               warm_objects.at(session.map()));
        most.textures = std::max(most.textures, now.textures);
        most.objects = std::max(most.objects, now.objects);
        if (now.textures > warm.textures + kTextureSlack)
            return fmt::format("{} live textures, {} after the warm-up", now.textures, warm.textures);
        most.heap_kib = std::max(most.heap_kib, now.heap_kib);
        if (now.heap_kib > warm.heap_kib + kHeapSlackKib)
            return fmt::format("{} KiB on the heap, {} KiB after the warm-up", now.heap_kib, warm.heap_kib);
        if (frame.load() % kResidentEvery == 0) {
            most.resident_kib = std::max(most.resident_kib, now.resident_kib);
            if (now.resident_kib > warm.resident_kib + kResidentSlackKib)
                return fmt::format("{} KiB resident, {} KiB after the warm-up", now.resident_kib, warm.resident_kib);
        }
        if (frame.load() % kReportEvery == 0) fmt::print("soak: frame {}: {}\n", frame.load(), describe(now));
    }
    fmt::print("soak: seed {}, {} frames ({} of warm-up), {} maps entered, {} screens opened; after the warm-up: {}; "
               "most: {}\n",
               run.seed, frame.load(), warm_frames, session.maps_entered(), session.screens_opened(), describe(warm),
               describe(most));
    return std::nullopt;
}

}  // namespace

std::optional<std::string> soak(const SoakRun& run) {
    if (Failure f = in_child([&](Progress& frame) { return play(run, frame); }))
        return fmt::format("seed {}, {} (replay: scripts/soak {} {})", run.seed, *f, run.frames, run.seed);
    return std::nullopt;
}

std::optional<std::string> switch_maps(int times) {
    return in_child([&](Progress& frame) -> Failure {
        Session session(1, frame);
        if (Failure f = session.warm_up()) return f;
        const auto there_and_back = [&]() -> Failure {
            if (Failure f = session.take_exit(demo::map::kDemo2, demo::kDemo2Arrival)) return f;
            if (Failure f = session.take_exit(demo::map::kDemo1, demo::kDemo1Arrival)) return f;
            // Textures dropped by the switch are freed after the next frame.
            return session.step(false);
        };
        if (Failure f = there_and_back()) return f;
        const Footprint once = session.footprint();
        for (int i = 0; i < times; ++i)
            if (Failure f = there_and_back()) return f;
        const Footprint after = session.footprint();
        if (after.textures != once.textures || after.objects != once.objects ||
            after.heap_kib > once.heap_kib + kSwitchHeapSlackKib ||
            after.resident_kib > once.resident_kib + kSwitchResidentSlackKib)
            return fmt::format("after one switch: {}; after {} more: {}", describe(once), times, describe(after));
        return std::nullopt;
    });
}

}  // namespace tessarin::test::soak
