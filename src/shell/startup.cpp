#include "shell/startup.h"

#include <exception>
#include <optional>

#include "answering/answer_steps.h"
#include "answering/check_record.h"
#include "answering/reply_log.h"
#include "common/globals.h"
#include "common/private_files.h"
#include "common/sjis.h"
#include "common/text_file.h"
#include "common/unfinished_saves.h"
#include "common/write_place.h"
#include "platform/drawing_styles.h"
#include "platform/forms.h"
#include "platform/platform.h"
#include "platform/timers.h"
#include "shell/error_trap.h"
#include "shell/event_loop.h"
#include "shell/housekeeping.h"
#include "shell/main_face.h"
#include "shell/start_settings.h"
#include "store/cut_records.h"
#include "store/first_run_rebuild.h"
#include "store/store_change.h"
#include "store/write_failure.h"
#include "transfer/answering_notices.h"
#include "transfer/component_check.h"

namespace tv::shell {

using namespace tv::literals;
namespace pf = tv::platform;

namespace {

std::optional<RuntimeError> refused_at_start;

}  // namespace

const std::optional<RuntimeError>& start_refusal() { return refused_at_start; }

void START_UP_SEQUENCE() {
    files::close_all_files();
    // What an earlier run met at the program's places was told then, or is met again now.
    files::forget_place_notes();
    // The main window exists before anything runs: its load event is the first one queued.
    pf::forms().load("MAINFORM");
    pf::Form& main = pf::form("MAINFORM");
    main.background = {236, 233, 216};
    main.clear_drawing();
    main.hide();
    main.changed();
    // A second instance is refused before it touches any file of the running one.
    single_instance_test();
    files::keep_files_private();

    Globals& g = globals();
    g.HINT_TICKS = 0;
    g.ARRIVAL_ICON_SET = 0;
    g.COMPOSING = 0;
    g.AWAY_MAIL_ARRIVED = 0;
    g.MAINFORM_START_COUNT = 0;
    pf::start_timer(main.control("TIMER1"));
    pf::stop_timer(main.control("TIMER3"));
    pf::Control& unsent = main.control("BUTTON72");
    unsent.font = pf::gothic(14);
    unsent.caption = "未送信メール"_sj;
    unsent.changed();
    g.REPLY_LOG_SWEEP_TICKS = 0;
    g.REPLY_FROM_TRASH = 0;
    g.REPLY_FROM_FOLDER = 0;
    // A new run: no notice of the answering mode stands yet (a kill took the last run's off the
    // screen; what the user has not seen is told again from the files that hold it).
    transfer::forget_answering_notices();
    answering::forget_remembered_steps();
    answering::forget_unknown_forwards();

    // A disk out of inodes refuses the folders of a fresh program folder while it shows free bytes:
    // the start goes on without them, as on a full disk, and the main window's first load says why.
    refused_at_start = store::refused_write(create_folder_tree);
    // A move or delete that a kill stopped is finished before any store is read.
    store::finish_unfinished_change();
    remove_atomic_write_leftovers();
    // The copies a kill left beside the files the user saved outside the program folder.
    files::remove_unfinished_saves();
    // An answering log left by a check that did not finish is kept: the next check finishes it.
    seed_settings_file();
    // A store without records whose mails the disk has no room to read (or fails) stays so: the
    // start goes on, as without its folders.
    if (std::optional<RuntimeError> refused = store::refused_write(store::FIRST_RUN_REBUILD); !refused_at_start) {
        refused_at_start = std::move(refused);
    }
    store::mend_cut_records();
    answering::purge_reply_logs();
    draw_main_face();
    prepare_main_window();
    show_splash();
    read_option_flags();
    record_os_generation();
    transfer::startup_component_check();
    take_menu_bar_height();
    load_answering_settings();
}

void run_program() {
    try {
        try {
            START_UP_SEQUENCE();
            run_event_loop();
        } catch (const std::exception& e) {
            GLOBAL_ERROR_TRAP(error_number_of(e), system_error_of(e));
        }
    } catch (const pf::ProgramEnd&) {
    }
}

}  // namespace tv::shell
