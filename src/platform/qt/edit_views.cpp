// Edits and combo boxes: typed or pasted text reaches the model as CP932 through change_text; a
// character CP932 cannot hold is refused with a beep where it is typed (typed_keys.h) and goes in
// as typed_text.h says where it is pasted (with a beep where a "?" stands for it), and the box
// shows what went in; a box with exact parts refuses such a paste whole and says why
// (exact_paste.h). What is typed or pasted over the edit's byte limit is cut there, with a beep;
// deleting is always taken.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>
#include <QValidator>
#include <optional>
#include <string>

#include "platform/exact_paste.h"
#include "platform/full_edit.h"
#include "platform/input.h"
#include "platform/pasted_lines.h"
#include "platform/qt/cp932_validator.h"
#include "platform/qt/control_view.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/qt_view.h"
#include "platform/qt/typed_keys.h"

namespace tv::platform::qt {

namespace {

// The back colour of an edit: the control's own, or the desktop's.
void apply_back_color(QWidget& edit, const Control& c) {
    QPalette palette = edit.palette();
    QColor wanted = c.back_color ? to_qcolor(*c.back_color) : QApplication::palette().color(QPalette::Base);
    if (palette.color(QPalette::Base) == wanted) return;
    palette.setColor(QPalette::Base, wanted);
    edit.setPalette(palette);
}

}  // namespace

Cp932Validator::Cp932Validator(QObject* parent, std::function<void()> beep,
                               std::function<std::optional<std::size_t>()> limit, const QString& accepted,
                               Refusal refuses, Separation separates)
    : QValidator(parent),
      beep_(std::move(beep)),
      limit_(std::move(limit)),
      accepted_(accepted),
      refuses_(std::move(refuses)),
      separates_(std::move(separates)) {}

QValidator::State Cp932Validator::validate(QString& input, int& position) const {
    auto limit = limit_();
    if (!limit || input == accepted_) return Acceptable;
    TypedText typed = typed_from_qstring(input);
    std::string before = typed_from_qstring(accepted_).cp932;
    std::size_t typed_to = typed_from_qstring(input.left(position)).cp932.size();
    // A line edit takes a line break only from a paste; the caret stays after what was pasted.
    TextSpan pasted_part = input::typed_part(before, typed.cp932, typed_to);
    if (separates_ && separates_(typed, pasted_part)) {
        input = to_qstring(typed.cp932);
        typed_to = pasted_part.end;
        position = static_cast<int>(to_qstring(std::string_view(typed.cp932).substr(0, typed_to)).size());
    }
    if (!typed.replaced && (*limit == 0 || typed.cp932.size() <= *limit)) return Acceptable;
    // Typed or pasted over the limit: cut where the text reaches it. A text already over the limit
    // (set by the program) still takes deletions.
    std::size_t typed_end = 0;
    std::string kept = input::within_limit(before, typed.cp932, *limit, typed_to, &typed_end);
    if (refuses_ && typed.replaced) {
        TextSpan pasted = input::typed_part(before, typed.cp932, typed_to);
        if (refuses_(TypedText{kept, typed.replaced, typed.lost, typed.stand_ins}, pasted.begin, typed_end)) {
            return Invalid;
        }
    }
    if (kept == typed.cp932 && !typed.replaced) return Acceptable;
    if (kept != typed.cp932 || typed.lost) beep_();
    if (kept == before) return Invalid;
    input = to_qstring(kept);
    position = static_cast<int>(to_qstring(std::string_view(kept).substr(0, typed_end)).size());
    return Acceptable;
}

bool ControlView::refuse_paste(const TypedText& text, std::size_t from, std::size_t to) {
    Control* c = control();
    std::optional<StandIn> refused = c ? refused_stand_in(*c, text, from, to) : std::nullopt;
    if (!refused) return false;
    // Told once the edit has undone the paste, outside its own handling of the change.
    QTimer::singleShot(0, widget(), [&view = view_, form_name = c->form().name(), name = c->name(), text,
                                     at = *refused] {
        view.user_input([form_name, name, text, at] {
            if (!forms().is_loaded(form_name) || !form(form_name).has(name)) return;
            tell_refused_paste(form(form_name).control(name), text, at);
        });
    });
    return true;
}

void ControlView::tell_full_later(const std::string& wanted, bool pasted) {
    Control* c = control();
    if (!c) return;
    QTimer::singleShot(0, widget(), [&view = view_, form_name = c->form().name(), name = c->name(), wanted, pasted] {
        view.user_input([form_name, name, wanted, pasted] {
            if (!forms().is_loaded(form_name) || !form(form_name).has(name)) return;
            tell_full(form(form_name).control(name), wanted, pasted);
        });
    });
}

void ControlView::take_line_input(QLineEdit* line, QString& accepted) {
    refuse_typed_outside_cp932(line, [this] { view_.beep(); });
    line->setValidator(new Cp932Validator(
        line, [this] { view_.beep(); },
        [this]() -> std::optional<std::size_t> {
            if (syncing() || !control()) return std::nullopt;
            return control()->max_length;
        },
        accepted,
        [this](const TypedText& text, std::size_t from, std::size_t to) { return refuse_paste(text, from, to); },
        [this](TypedText& text, TextSpan& typed) { return control() && separate_pasted_lines(*control(), text, typed); }));
    QObject::connect(line, &QLineEdit::textEdited, line, [this, &accepted](const QString& text) {
        std::string bytes = typed_from_qstring(text).cp932;  // the validator showed what goes in
        accepted = text;
        deliver([&](Control& c) { input::change_text(c, bytes); });
        if (control()) sync();
    });
}

namespace {

class LineEditView : public ControlView {
public:
    LineEditView(QtView& view, QWidget* surface, Control& model) : ControlView(view, model) {
        edit_ = new QLineEdit(surface);
        take_line_input(edit_, accepted_);
    }
    ~LineEditView() override { delete edit_; }
    QWidget* widget() const override { return edit_; }
    void sync() override {
        SyncScope scope(*this);
        const Control& c = *control();
        sync_common(*edit_);
        edit_->setReadOnly(c.read_only);
        edit_->setEchoMode(c.password ? QLineEdit::Password : QLineEdit::Normal);
        edit_->setFrame(c.border);
        apply_back_color(*edit_, c);
        QString shown = to_qstring(c.text);
        accepted_ = shown;
        if (edit_->text() != shown) {
            edit_->setText(shown);
            // Text set by the program shows from its start, as in a box of several lines: Qt
            // leaves the caret at the end, and a text longer than the box would show only its end.
            edit_->setCursorPosition(0);
        }
        if (selections_ != c.selection_requests) {
            selections_ = c.selection_requests;
            edit_->selectAll();
        }
    }

private:
    QPointer<QLineEdit> edit_;
    QString accepted_;
    std::uint64_t selections_ = 0;
};

// A box of several lines that takes a paste of data without any format as nothing to paste. The
// X clipboard offers such data once the program that owned it has gone (a script that copied and
// ended); Qt 6.4 reads the first format of pasted data before it looks for text, and crashes on a
// list of none (Ctrl+V, Shift+Insert or a middle click).
// It also tells, while it inserts, that what changes its text is a paste or a drop, not typing.
class PlainTextBox : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    bool pasting() const { return pasting_; }

protected:
    void insertFromMimeData(const QMimeData* source) override {
        if (!source || source->formats().isEmpty()) return;
        pasting_ = true;
        QPlainTextEdit::insertFromMimeData(source);
        pasting_ = false;
    }

private:
    bool pasting_ = false;
};

class TextEditView : public ControlView {
public:
    TextEditView(QtView& view, QWidget* surface, Control& model) : ControlView(view, model) {
        edit_ = new PlainTextBox(surface);
        refuse_typed_outside_cp932(edit_, [this] { view_.beep(); });
        edit_->setTabChangesFocus(true);
        // Lines scroll with the caret; only a box with a vertical bar shows one.
        edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [this] { typed(); });
    }
    ~TextEditView() override { delete edit_; }
    QWidget* widget() const override { return edit_; }
    void sync() override {
        SyncScope scope(*this);
        const Control& c = *control();
        sync_common(*edit_);
        edit_->setReadOnly(c.read_only);
        edit_->setVerticalScrollBarPolicy(c.scroll_bars == ScrollBars::Vertical ? Qt::ScrollBarAlwaysOn
                                                                               : Qt::ScrollBarAlwaysOff);
        // Without wrapping, a box one line high scrolls sideways with the caret.
        edit_->setLineWrapMode(c.word_wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        edit_->setFrameShape(c.border ? QFrame::StyledPanel : QFrame::NoFrame);
        apply_back_color(*edit_, c);
        // A large text (a mail source) is converted and compared only when the program changed it,
        // not on every resize or state change of the box.
        if (shown_ && *shown_ == c.text) {
            sync_selection(c);
            return;
        }
        shown_ = c.text;
        QString shown = lines_to_qstring(c.text);
        accepted_ = shown;
        if (edit_->toPlainText() != shown) {
            edit_->setPlainText(shown);
            // Text set by the program shows from its start, also in a box one line high that had
            // scrolled to a second line when Enter was typed.
            edit_->moveCursor(QTextCursor::Start);
            edit_->verticalScrollBar()->setValue(0);
            edit_->ensureCursorVisible();
        }
        sync_selection(c);
    }

private:
    void sync_selection(const Control& c) {
        if (selections_ != c.selection_requests) {
            selections_ = c.selection_requests;
            edit_->selectAll();
        }
    }

    void typed() {
        Control* c = control();
        if (syncing() || !c) return;
        QString now = edit_->toPlainText();
        TypedText typed = typed_lines_from_qstring(now);
        std::string before = typed_lines_from_qstring(accepted_).cp932;
        // What was typed or pasted ends at the caret.
        QString typed_to = now.left(edit_->textCursor().position());
        std::size_t caret = typed_lines_from_qstring(typed_to).cp932.size();
        TextSpan typed_part = input::typed_part(before, typed.cp932, caret);
        bool separated = separate_pasted_lines(*c, typed, typed_part);
        if (separated) caret = typed_part.end;
        std::size_t typed_end = 0;
        std::string kept = input::within_limit(before, typed.cp932, c->max_length, caret, &typed_end);
        if (refused_when_full(*c, typed.cp932, kept)) {
            TextSpan refused = input::typed_part(before, typed.cp932, caret);
            show_typed(accepted_, static_cast<int>(lines_to_qstring(before.substr(0, refused.begin)).size()));
            tell_full_later(typed.cp932, edit_->pasting());
            return;
        }
        if (typed.replaced) {
            TextSpan pasted = input::typed_part(before, typed.cp932, caret);
            if (refuse_paste(TypedText{kept, typed.replaced, typed.lost, typed.stand_ins}, pasted.begin, typed_end)) {
                show_typed(accepted_, static_cast<int>(lines_to_qstring(before.substr(0, pasted.begin)).size()));
                return;
            }
        }
        if (kept != typed.cp932 || typed.replaced || separated) {
            // Typed or pasted over the limit: cut where the text reaches it; deleting always goes.
            // A character CP932 cannot hold shows as what stands for it, pasted lines apart.
            if (kept != typed.cp932 || typed.lost) view_.beep();
            now = lines_to_qstring(kept);
            show_typed(now, static_cast<int>(lines_to_qstring(std::string_view(kept).substr(0, typed_end)).size()));
            if (kept == before) return;
        }
        accepted_ = now;
        deliver([&](Control& target) { input::change_text(target, kept, typed_end); });
        shown_.reset();  // whatever the model holds now is compared with what was typed
        if (control()) sync();
    }

    // Shows a text the program put in place of what was typed, the caret at `caret`.
    void show_typed(const QString& text, int caret) {
        SyncScope scope(*this);
        edit_->setPlainText(text);
        QTextCursor cursor = edit_->textCursor();
        cursor.setPosition(std::clamp(caret, 0, static_cast<int>(text.size())));
        edit_->setTextCursor(cursor);
    }

    QPointer<PlainTextBox> edit_;
    QString accepted_;
    std::optional<std::string> shown_;  // the model text the box shows
    std::uint64_t selections_ = 0;
};

// A combo box: choosing a row is a row click; an editable one (not read-only) takes typed text
// like an edit.
class ComboView : public ControlView {
public:
    ComboView(QtView& view, QWidget* surface, Control& model) : ControlView(view, model) {
        combo_ = new QComboBox(surface);
        combo_->setInsertPolicy(QComboBox::NoInsert);
        QObject::connect(combo_, &QComboBox::activated, combo_, [this](int row) {
            deliver([row](Control& c) { input::click_row(c, row); });
            if (control()) sync();
        });
    }
    ~ComboView() override { delete combo_; }
    QWidget* widget() const override { return combo_; }
    void sync() override {
        SyncScope scope(*this);
        const Control& c = *control();
        sync_common(*combo_);
        set_editable(!c.read_only);
        if (revision_ != c.rows_revision() || combo_->count() != c.count()) {
            revision_ = c.rows_revision();
            combo_->clear();
            for (const auto& row : c.items()) combo_->addItem(to_qstring(row));
        }
        if (combo_->currentIndex() != c.selected()) combo_->setCurrentIndex(c.selected());
        if (QLineEdit* line = combo_->lineEdit()) {
            accepted_ = to_qstring(c.text);
            if (line->text() != accepted_) line->setText(accepted_);
        }
    }

private:
    void set_editable(bool editable) {
        if (combo_->isEditable() == editable) return;
        combo_->setEditable(editable);
        if (!editable) return;
        take_line_input(combo_->lineEdit(), accepted_);
    }

    QPointer<QComboBox> combo_;
    QString accepted_;
    std::uint64_t revision_ = ~std::uint64_t{0};
};

}  // namespace

std::unique_ptr<ControlView> make_edit_view(QtView& view, QWidget* surface, Control& control) {
    if (control.multiline) return std::make_unique<TextEditView>(view, surface, control);
    return std::make_unique<LineEditView>(view, surface, control);
}

std::unique_ptr<ControlView> make_combo_view(QtView& view, QWidget* surface, Control& control) {
    return std::make_unique<ComboView>(view, surface, control);
}

}  // namespace tv::platform::qt
