#include "platform/qt/QtUi.h"

#include "platform/qt/ScreenPicture.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QSettings>
#include <QTextBrowser>
#include <QDialog>
#include <QDialogButtonBox>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QSlider>
#include <QStringList>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <type_traits>
#include <utility>

namespace platform::qt {

namespace {

// Every text of the program is UTF-8.
QString ToQt(const std::string& text) { return QString::fromStdString(text); }
std::string FromQt(const QString& text) { return text.toStdString(); }


bool RunFileDialog(QFileDialog::AcceptMode mode, const std::string& filter,
                   const std::string& initialFolder, std::string& chosenPath) {
    QFileDialog dialog;
    dialog.setAcceptMode(mode);
    // A typed name that does not exist is passed on; the loader reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!initialFolder.empty()) dialog.setDirectory(ToQt(initialFolder));
    QStringList filters;
    for (const std::string& entry : FileDialogFilters(filter)) filters << ToQt(entry);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.front());
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return false;
    chosenPath = FromQt(files.front());
    if (mode == QFileDialog::AcceptSave)
        chosenPath = WithFilterExtension(chosenPath, filter,
                                         static_cast<int>(filters.indexOf(dialog.selectedNameFilter())));
    return true;
}

}  // namespace

std::vector<std::string> FileDialogFilters(const std::string& filter) {
    std::vector<std::string> entries;
    if (filter.empty()) return entries;
    const QStringList parts = ToQt(filter).split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QStringList patterns;
        if (i + 1 < parts.size()) {
            for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
                if (!pattern.trimmed().isEmpty()) patterns << pattern.trimmed();
        }
        // A text without patterns stands for every file.
        if (patterns.isEmpty()) patterns << QStringLiteral("*");
        entries.push_back(FromQt(QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '))));
    }
    return entries;
}

class QtWindow;

std::optional<Key> KeyOf(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Escape: return Key::Escape;
        case Qt::Key_Left: return Key::Left;
        case Qt::Key_Right: return Key::Right;
        case Qt::Key_Up: return Key::Up;
        case Qt::Key_Down: return Key::Down;
        case Qt::Key_Home: return Key::Home;
        case Qt::Key_Return:
        case Qt::Key_Enter: return Key::Enter;
        default: return std::nullopt;
    }
}

// Gives the window access to the widget behind any of its controls.
class WidgetHolder {
public:
    virtual ~WidgetHolder() = default;
    virtual QWidget* Widget() const = 0;
    // Drops the event handlers, so that nothing runs while the widgets are torn down.
    virtual void Detach() {}
};

// The Control part that every control shares, over the widget that shows it.
template <class Interface, class WidgetType>
class QtControl : public Interface, public WidgetHolder {
public:
    QtControl(std::string name, WidgetType* widget) : name_(std::move(name)), widget_(widget) {
        widget_->setObjectName(ToQt(name_));
    }

    const std::string& Name() const override { return name_; }
    void SetVisible(bool visible) override { widget_->setVisible(visible); }
    // The control's own state: a control of a hidden window still counts as visible.
    bool IsVisible() const override { return widget_->isVisibleTo(widget_->window()); }
    void SetEnabled(bool enabled) override { widget_->setEnabled(enabled); }
    bool IsEnabled() const override { return widget_->isEnabled(); }
    Rect Geometry() const override {
        // In client coordinates: below a window's menu bar (its height is kept as a property
        // of the window widget).
        const QRect place = widget_->geometry();
        const QWidget* window = widget_->parentWidget();
        const int menuHeight = window != nullptr ? window->property("menuHeight").toInt() : 0;
        return {place.x(), place.y() - menuHeight, place.width(), place.height()};
    }
    void SetGeometry(Rect place) override {
        const QWidget* window = widget_->parentWidget();
        const int menuHeight = window != nullptr ? window->property("menuHeight").toInt() : 0;
        widget_->setGeometry(place.left, place.top + menuHeight, place.width, place.height);
    }
    void SetFont(const std::string& family, int pixelHeight) override {
        QFont font = widget_->font();
        font.setFamily(ToQt(family));
        if (pixelHeight > 0) font.setPixelSize(pixelHeight);
        // The panel was laid out for a narrow bitmap font that Linux does not have; the
        // fallback is wider, so a label's caption is fitted to its place by shrinking the
        // font instead of being cut off.
        if constexpr (std::is_same_v<WidgetType, QLabel>) {
            if (QFontInfo(font).family() != font.family()) font.setStretch(QFont::Condensed);
            while (font.pixelSize() > 8 &&
                   QFontMetrics(font).horizontalAdvance(widget_->text()) > widget_->width())
                font.setPixelSize(font.pixelSize() - 1);
        }
        widget_->setFont(font);
    }

    QWidget* Widget() const override { return widget_; }

protected:
    WidgetType* View() const { return widget_; }

private:
    std::string name_;
    WidgetType* widget_;  // owned by the window widget
};

// The state a window's controls share: a failed exit event on a mouse press cancels the
// press that moved the focus.
struct WindowInput {
    bool dropNextPress = false;
};

// A line edit whose exit event runs on every focus move to another control of its window,
// also when the text did not change (editingFinished fires only after a change).
class FieldWidget final : public QLineEdit {
public:
    FieldWidget(Ui& ui, WindowInput& input, const QString& text, QWidget* parent)
        : QLineEdit(text, parent), ui_(ui), input_(input) {}

    Handler onExit;

protected:
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        switch (event->reason()) {
            case Qt::MouseFocusReason:
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
            case Qt::ShortcutFocusReason:
            case Qt::OtherFocusReason:
                break;
            default:
                // Another window took the focus, or a popup opened: the field is not left.
                return;
        }
        if (!onExit || ui_.RunHandler(onExit)) return;
        // The exit failed: the field keeps the focus and the click that moved it is dropped.
        if (event->reason() == Qt::MouseFocusReason) input_.dropNextPress = true;
        // Deferred: the focus move in progress must finish first. Coming back with the reason
        // of a window switch runs no exit event of the control that had taken the focus.
        QTimer::singleShot(0, this, [this] {
            input_.dropNextPress = false;
            setFocus(Qt::ActiveWindowFocusReason);
        });
    }

private:
    Ui& ui_;
    WindowInput& input_;
};

class ButtonWidget final : public QPushButton {
public:
    ButtonWidget(Ui& ui, WindowInput& input, const QString& caption, QWidget* parent)
        : QPushButton(caption, parent), input_(input) {
        // Taking the focus on a click runs the exit event of the field before the click.
        setFocusPolicy(Qt::StrongFocus);
        setAutoDefault(false);
        connect(this, &QPushButton::clicked, this, [this, &ui] { ui.RunHandler(onClick); });
    }

    Handler onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (input_.dropNextPress) {
            input_.dropNextPress = false;
            event->accept();
            return;
        }
        QPushButton::mousePressEvent(event);
    }

private:
    WindowInput& input_;
};

// Shows a 24-bit raster through its copy in the screen's format (ScreenPicture): a change
// of the raster converts only the part that changed and marks for the next paint only the
// tiles whose pixels differ, and a paint copies the exposed rows of the copy. The left
// button and the wheel go to the pointer handler; the right button is left to the window's
// context menu.
class PictureWidget final : public QWidget {
public:
    PictureWidget(Ui& ui, QWidget* parent) : QWidget(parent), ui_(ui) { setFocusPolicy(Qt::NoFocus); }

    PointerHandler onPointer;

    const Bitmap24* Raster() const { return raster_; }
    // Shows raster (none: nothing) from now on, converted whole.
    void SetRaster(const Bitmap24* raster) {
        raster_ = raster;
        screen_.Reset(raster);
        update();
    }
    // part of the raster (in its pixels) has changed: the pixels that differ from what the
    // control shows are painted with the window's next paint.
    void RasterChanged(const QRegion& parts) {
        if (raster_ == nullptr) return;
        // The region's rectangles do not overlap: each pixel is converted once.
        QRegion changed;
        for (const QRect& part : parts) changed += screen_.Update(*raster_, part);
        if (!changed.isEmpty()) update(changed);
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QImage& image = screen_.Image();
        if (image.isNull()) return;
        const QRegion exposed = event->region() & image.rect();
        if (exposed.isEmpty()) return;
        QPainter painter(this);
        for (const QRect& part : exposed) painter.drawImage(part.topLeft(), image, part);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
        Report(PointerEvent::Kind::Press, event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
        Report(PointerEvent::Kind::Move, event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
        Report(PointerEvent::Kind::Release, event);
    }
    void wheelEvent(QWheelEvent* event) override {
        if (!onPointer || event->angleDelta().y() == 0) return QWidget::wheelEvent(event);
        PointerEvent pointer;
        pointer.kind = PointerEvent::Kind::Wheel;
        const QPoint at = event->position().toPoint();
        pointer.x = at.x();
        pointer.y = at.y();
        pointer.shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        pointer.wheel = event->angleDelta().y();
        event->accept();
        ui_.RunHandler([&] { onPointer(pointer); });
    }

private:
    void Report(PointerEvent::Kind kind, QMouseEvent* event) {
        if (!onPointer) return event->ignore();
        PointerEvent pointer;
        pointer.kind = kind;
        const QPoint at = event->position().toPoint();
        pointer.x = at.x();
        pointer.y = at.y();
        pointer.shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        event->accept();
        ui_.RunHandler([&] { onPointer(pointer); });
    }

    Ui& ui_;
    const Bitmap24* raster_ = nullptr;
    ScreenPicture screen_;
};

class QtEdit final : public QtControl<EditField, FieldWidget> {
public:
    using QtControl::QtControl;
    std::string Text() const override { return FromQt(View()->text()); }
    void SetText(const std::string& text) override { View()->setText(ToQt(text)); }
    void SetOnExit(Handler handler) override { View()->onExit = std::move(handler); }
    void Detach() override { View()->onExit = nullptr; }
};

class QtButton final : public QtControl<Button, ButtonWidget> {
public:
    using QtControl::QtControl;
    std::string Caption() const override { return FromQt(View()->text()); }
    void SetOnClick(Handler handler) override { View()->onClick = std::move(handler); }
    void Detach() override { View()->onClick = nullptr; }
};

class QtLabel final : public QtControl<Label, QLabel> {
public:
    using QtControl::QtControl;
    std::string Caption() const override { return FromQt(View()->text()); }
    void SetCaption(const std::string& caption) override {
        QLabel* label = View();
        // Wider than one line of the label's font: wrapped, from the top.
        label->setWordWrap(label->height() >= 2 * label->fontMetrics().height());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setTextFormat(Qt::PlainText);
        label->setText(ToQt(caption));
    }
    void SetBacking(Rgb colour) override {
        QLabel* label = View();
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
        label->setPalette(palette);
        label->setAutoFillBackground(true);
        label->setContentsMargins(4, 2, 4, 2);
    }
};

class QtImage final : public QtControl<ImageControl, PictureWidget> {
public:
    using QtControl::QtControl;
    void SetPicture(const Bitmap24* picture) override { View()->SetRaster(picture); }
    const Bitmap24* Picture() const override { return View()->Raster(); }
    void Repaint() override {
        ++repaints_;
        if (const Bitmap24* raster = View()->Raster())
            View()->RasterChanged(QRect(0, 0, raster->Width(), raster->Height()));
    }
    void RepaintPart(Rect part) override {
        ++repaints_;
        View()->RasterChanged(QRect(part.left, part.top, part.width, part.height));
    }
    void RepaintParts(const std::vector<Rect>& parts) override {
        repaints_ += static_cast<int64_t>(parts.size());
        QRegion changed;
        for (const Rect& part : parts)
            if (part.width > 0 && part.height > 0)
                changed += QRect(part.left, part.top, part.width, part.height);
        View()->RasterChanged(changed);
    }
    int64_t RepaintCount() const override { return repaints_; }
    void SetOnPointer(PointerHandler handler) override { View()->onPointer = std::move(handler); }
    void Detach() override { View()->onPointer = nullptr; }

private:
    int64_t repaints_ = 0;
};

class QtGauge final : public QtControl<Gauge, QProgressBar> {
public:
    QtGauge(std::string name, QProgressBar* bar) : QtControl(std::move(name), bar) {
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setOrientation(Qt::Horizontal);
        bar->setTextVisible(true);
        bar->setFormat(QStringLiteral("%p%"));
        bar->setAlignment(Qt::AlignCenter);
        bar->setStyleSheet(QStringLiteral(
            "QProgressBar { background-color: silver; color: lime; border: 1px solid gray; }"
            "QProgressBar::chunk { background-color: blue; }"));
        QFont font(QStringLiteral("MS Sans Serif"));
        font.setPixelSize(16);
        bar->setFont(font);
        bar->setCursor(Qt::ForbiddenCursor);
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setEnabled(false);
    }

    void SetProgress(int32_t progress) override {
        const int shown = std::clamp<int32_t>(progress, 0, 100);
        if (shown == View()->value()) return;
        // QProgressBar::setValue paints the bar at once; with updates held off around it the
        // bar is only marked for the next paint, so that percentages arriving faster than
        // the event loop paints cost one paint.
        View()->setUpdatesEnabled(false);
        View()->setValue(shown);
        View()->setUpdatesEnabled(true);  // marks the whole bar for the next paint

    }
    int32_t Progress() const override { return View()->value(); }
};

// A horizontal slider: the user's moves, presses and releases go to the handlers through
// RunHandler; SetValue moves it quietly.
class QtSlider final : public QtControl<Slider, QSlider> {
public:
    QtSlider(Ui& ui, std::string name, QSlider* slider) : QtControl(std::move(name), slider) {
        slider->setOrientation(Qt::Horizontal);
        slider->setFocusPolicy(Qt::StrongFocus);
        // valueChanged fires for the user's moves only: SetValue blocks the signals.
        QObject::connect(slider, &QSlider::valueChanged, slider, [this, &ui](int value) {
            if (onChange_) ui.RunHandler([&] { onChange_(value); });
        });
        QObject::connect(slider, &QSlider::sliderPressed, slider, [this, &ui] {
            if (onPress_) ui.RunHandler(onPress_);
        });
        QObject::connect(slider, &QSlider::sliderReleased, slider, [this, &ui] {
            if (onRelease_) ui.RunHandler(onRelease_);
        });
    }
    void SetRange(int32_t minimum, int32_t maximum) override {
        const QSignalBlocker quiet(View());
        View()->setRange(minimum, maximum);
    }
    int32_t Minimum() const override { return View()->minimum(); }
    int32_t Maximum() const override { return View()->maximum(); }
    void SetValue(int32_t value) override {
        const QSignalBlocker quiet(View());
        View()->setValue(value);
    }
    int32_t Value() const override { return View()->value(); }
    void SetOnChange(std::function<void(int32_t)> handler) override { onChange_ = std::move(handler); }
    void SetOnPress(Handler handler) override { onPress_ = std::move(handler); }
    void SetOnRelease(Handler handler) override { onRelease_ = std::move(handler); }
    void Detach() override {
        onChange_ = nullptr;
        onPress_ = nullptr;
        onRelease_ = nullptr;
    }

private:
    std::function<void(int32_t)> onChange_;
    Handler onPress_;
    Handler onRelease_;
};

QIcon IconOf(const Bitmap24& picture) {
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB888);
    // The raster's rows are blue, green, red.
    for (int32_t y = 0; y < picture.Height(); ++y) {
        const uint8_t* row = picture.ScanLine(y);
        for (int32_t x = 0; x < picture.Width(); ++x)
            image.setPixel(x, y, qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]));
    }
    return QIcon(QPixmap::fromImage(image));
}

// A drop-down box; the user's choices go to the handler, SetCurrent chooses quietly.
class QtChoiceBox final : public QtControl<ChoiceControl, QComboBox> {
public:
    QtChoiceBox(Ui& ui, std::string name, QComboBox* box) : QtControl(std::move(name), box) {
        box->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(box, &QComboBox::activated, box, [this, &ui](int index) {
            if (onChange_) ui.RunHandler([&] { onChange_(index); });
        });
    }
    void SetItems(const std::vector<std::string>& items) override {
        const QSignalBlocker quiet(View());
        const int current = View()->currentIndex();
        View()->clear();
        for (const std::string& item : items) View()->addItem(ToQt(item));
        if (current >= 0 && current < View()->count()) View()->setCurrentIndex(current);
    }
    std::vector<std::string> Items() const override {
        std::vector<std::string> items;
        for (int k = 0; k < View()->count(); ++k) items.push_back(FromQt(View()->itemText(k)));
        return items;
    }
    void SetItemPicture(int32_t index, const Bitmap24& picture) override {
        if (index < 0 || index >= View()->count()) return;
        View()->setIconSize(QSize(picture.Width(), picture.Height()));
        View()->setItemIcon(index, IconOf(picture));
    }
    void SetCurrent(int32_t index) override {
        const QSignalBlocker quiet(View());
        View()->setCurrentIndex(index);
    }
    int32_t Current() const override { return View()->currentIndex(); }
    void SetOnChange(std::function<void(int32_t)> handler) override { onChange_ = std::move(handler); }
    // A drop-down box's items have no check boxes.
    void SetItemChecks(const std::vector<bool>&) override {}
    std::vector<bool> ItemChecks() const override { return {}; }
    void SetOnCheck(std::function<void(int32_t, bool)>) override {}
    void Detach() override { onChange_ = nullptr; }

private:
    std::function<void(int32_t)> onChange_;
};

// A list always shown; the user's choices go to the handler, SetCurrent chooses quietly.
class QtListBox final : public QtControl<ChoiceControl, QListWidget> {
public:
    QtListBox(Ui& ui, std::string name, QListWidget* list) : QtControl(std::move(name), list) {
        list->setFocusPolicy(Qt::StrongFocus);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        QObject::connect(list, &QListWidget::currentRowChanged, list, [this, &ui](int row) {
            if (onChange_ && row >= 0) ui.RunHandler([&] { onChange_(row); });
        });
        // Only a check box's change is reported: texts and marks set here are set quietly.
        QObject::connect(list, &QListWidget::itemChanged, list, [this, &ui](QListWidgetItem* item) {
            const int row = View()->row(item);
            if (row < 0 || row >= static_cast<int>(checks_.size())) return;
            const bool checked = item->checkState() == Qt::Checked;
            if (checked == checks_[static_cast<std::size_t>(row)]) return;
            checks_[static_cast<std::size_t>(row)] = checked;
            if (onCheck_) ui.RunHandler([&] { onCheck_(row, checked); });
        });
    }
    void SetItems(const std::vector<std::string>& items) override {
        const QSignalBlocker quiet(View());
        const int current = View()->currentRow();
        // Texts changed in place, so that the list keeps its scroll position.
        while (View()->count() > static_cast<int>(items.size())) delete View()->takeItem(View()->count() - 1);
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (static_cast<int>(k) < View()->count())
                View()->item(static_cast<int>(k))->setText(ToQt(items[k]));
            else
                View()->addItem(ToQt(items[k]));
        }
        View()->setCurrentRow(current < View()->count() ? current : -1);
        if (checks_.size() > items.size()) checks_.resize(items.size());
    }
    std::vector<std::string> Items() const override {
        std::vector<std::string> items;
        for (int k = 0; k < View()->count(); ++k) items.push_back(FromQt(View()->item(k)->text()));
        return items;
    }
    void SetItemPicture(int32_t index, const Bitmap24& picture) override {
        if (index < 0 || index >= View()->count()) return;
        View()->setIconSize(QSize(picture.Width(), picture.Height()));
        View()->item(index)->setIcon(IconOf(picture));
    }
    void SetCurrent(int32_t index) override {
        const QSignalBlocker quiet(View());
        View()->setCurrentRow(index);
    }
    int32_t Current() const override { return View()->currentRow(); }
    void SetOnChange(std::function<void(int32_t)> handler) override { onChange_ = std::move(handler); }
    void SetItemChecks(const std::vector<bool>& checks) override {
        const QSignalBlocker quiet(View());
        checks_.assign(checks.begin(),
                       checks.begin() + std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(checks.size()),
                                                                 View()->count()));
        for (int k = 0; k < View()->count(); ++k) {
            QListWidgetItem* item = View()->item(k);
            if (k < static_cast<int>(checks_.size())) {
                item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                item->setCheckState(checks_[static_cast<std::size_t>(k)] ? Qt::Checked : Qt::Unchecked);
            } else {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                item->setData(Qt::CheckStateRole, QVariant());
            }
        }
        // The list paints the new marks; no signal told it while blocked.
        View()->viewport()->update();
    }
    std::vector<bool> ItemChecks() const override { return checks_; }
    void SetOnCheck(std::function<void(int32_t, bool)> handler) override { onCheck_ = std::move(handler); }
    void Detach() override {
        onChange_ = nullptr;
        onCheck_ = nullptr;
    }

private:
    std::function<void(int32_t)> onChange_;
    std::function<void(int32_t, bool)> onCheck_;
    // The marks as last set or clicked, one per item that has a check box.
    std::vector<bool> checks_;
};

// The top-level widget: closing the main window ends the program, closing another one only
// hides it; filling images follow the client area.
class WindowWidget final : public QWidget {
public:
    WindowWidget(QtUi& ui, bool isMain) : ui_(ui), isMain_(isMain) {}

    std::vector<QWidget*> fillingChildren;
    // The menu bar, once the window has one, and the height it takes above the client area.
    QMenuBar* menuBar = nullptr;
    int menuHeight = 0;
    QRect ClientRect() const { return QRect(0, menuHeight, width(), height() - menuHeight); }
    KeyHandler onKey;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const std::optional<Key> key = KeyOf(event->key());
        bool used = false;
        if (key && onKey) ui_.RunHandler([&] { used = onKey(*key); });
        if (used)
            event->accept();
        else
            QWidget::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        event->accept();
        if (isMain_) ui_.EndEventLoop();
    }
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (menuBar != nullptr) menuBar->setGeometry(0, 0, width(), menuHeight);
        for (QWidget* child : fillingChildren) child->setGeometry(ClientRect());
    }

private:
    QtUi& ui_;
    bool isMain_;
};

class QtWindow final : public Window {
public:
    QtWindow(QtUi& ui, std::string name, bool isMain)
        : ui_(ui), name_(std::move(name)), widget_(std::make_unique<WindowWidget>(ui, isMain)) {
        widget_->setObjectName(ToQt(name_));
        widget_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    ~QtWindow() override {
        widget_->onKey = nullptr;
        for (const auto& control : controls_) control->Detach();
    }

    const std::string& Name() const override { return name_; }
    void SetCaption(const std::string& caption) override { widget_->setWindowTitle(ToQt(caption)); }
    std::string Caption() const override { return FromQt(widget_->windowTitle()); }
    void Move(int32_t left, int32_t top) override { widget_->move(left, top); }
    int32_t Left() const override { return widget_->x(); }
    int32_t Top() const override { return widget_->y(); }
    void SetClientSize(int32_t width, int32_t height) override {
        // The menu bar's height comes on top of the client area.
        const int32_t outerHeight = std::max<int32_t>(height, 0) + widget_->menuHeight;
        if (fixed_)
            widget_->setFixedSize(std::max<int32_t>(width, 0), outerHeight);
        else
            widget_->resize(std::max<int32_t>(width, 0), outerHeight);
        // A hidden window gets its resize event only when shown; its filling images must
        // report the new size at once.
        for (QWidget* child : widget_->fillingChildren) child->setGeometry(widget_->ClientRect());
    }
    void SetResizable(bool resizable) override {
        fixed_ = !resizable;
        if (fixed_) {
            widget_->setFixedSize(widget_->size());
        } else {
            widget_->setMinimumSize(0, 0);
            widget_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        }
    }
    int32_t ClientWidth() const override { return widget_->width(); }
    int32_t ClientHeight() const override { return widget_->height() - widget_->menuHeight; }
    void SetBackground(Rgb colour) override {
        QPalette palette = widget_->palette();
        palette.setColor(QPalette::Window, QColor(colour.red, colour.green, colour.blue));
        widget_->setPalette(palette);
        widget_->setAutoFillBackground(true);
    }
    void Show() override { widget_->show(); }
    void Hide() override { widget_->hide(); }
    bool IsVisible() const override { return widget_->isVisible(); }

    EditField* AddEdit(const std::string& name, Rect place, const std::string& text) override {
        auto* field = new FieldWidget(ui_, input_, ToQt(text), widget_.get());
        return Keep(std::make_unique<QtEdit>(name, field), place);
    }
    Button* AddButton(const std::string& name, Rect place, const std::string& caption) override {
        auto* button = new ButtonWidget(ui_, input_, ToQt(caption), widget_.get());
        return Keep(std::make_unique<QtButton>(name, button), place);
    }
    Label* AddLabel(const std::string& name, Rect place, const std::string& caption) override {
        auto* label = new QLabel(ToQt(caption), widget_.get());
        label->setFocusPolicy(Qt::NoFocus);
        return Keep(std::make_unique<QtLabel>(name, label), place);
    }
    ImageControl* AddImage(const std::string& name, Rect place) override {
        return Keep(std::make_unique<QtImage>(name, new PictureWidget(ui_, widget_.get())), place);
    }
    ImageControl* AddFillingImage(const std::string& name) override {
        auto* picture = new PictureWidget(ui_, widget_.get());
        widget_->fillingChildren.push_back(picture);
        const QRect client = widget_->ClientRect();
        return Keep(std::make_unique<QtImage>(name, picture),
                    Rect{0, 0, client.width(), client.height()});
    }
    Gauge* AddGauge(const std::string& name, Rect place) override {
        return Keep(std::make_unique<QtGauge>(name, new QProgressBar(widget_.get())), place);
    }
    Slider* AddSlider(const std::string& name, Rect place) override {
        return Keep(std::make_unique<QtSlider>(ui_, name, new QSlider(widget_.get())), place);
    }
    ChoiceControl* AddChoiceBox(const std::string& name, Rect place) override {
        return Keep(std::make_unique<QtChoiceBox>(ui_, name, new QComboBox(widget_.get())), place);
    }
    ChoiceControl* AddListBox(const std::string& name, Rect place) override {
        return Keep(std::make_unique<QtListBox>(ui_, name, new QListWidget(widget_.get())), place);
    }

    void SetTabOrder(const std::vector<Control*>& order) override {
        // Only the listed controls take the focus from the Tab key; other fields and buttons
        // still take it from a click, labels, images and gauges never.
        for (const auto& control : controls_) {
            QWidget* widget = control->Widget();
            widget->setFocusPolicy(TakesFocus(control.get()) ? Qt::ClickFocus : Qt::NoFocus);
        }
        QWidget* previous = nullptr;
        for (Control* control : order) {
            auto* holder = dynamic_cast<WidgetHolder*>(control);
            if (holder == nullptr || !TakesFocus(holder) || !Owns(holder)) continue;
            QWidget* widget = holder->Widget();
            widget->setFocusPolicy(Qt::StrongFocus);
            if (previous != nullptr) QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }

    void AddContextAction(const std::string& text, Handler handler) override {
        widget_->setContextMenuPolicy(Qt::ActionsContextMenu);
        auto* action = new QAction(ToQt(text), widget_.get());
        QObject::connect(action, &QAction::triggered, action,
                         [this, handler = std::move(handler)] { ui_.RunHandler(handler); });
        widget_->addAction(action);
    }
    void SetOnKey(KeyHandler handler) override { widget_->onKey = std::move(handler); }

    void AddMenuItem(const std::string& menu, const std::string& text, const std::string& shortcut,
                     Handler handler) override {
        QAction* action = MenuOf(menu)->addAction(ToQt(text));
        if (!shortcut.empty()) action->setShortcut(QKeySequence(ToQt(shortcut)));
        QObject::connect(action, &QAction::triggered, action,
                         [this, handler = std::move(handler)] { ui_.RunHandler(handler); });
    }
    void AddMenuCheckItem(const std::string& menu, const std::string& text, bool checked,
                          std::function<void(bool)> toggled) override {
        QAction* action = MenuOf(menu)->addAction(ToQt(text));
        action->setCheckable(true);
        action->setChecked(checked);
        QObject::connect(action, &QAction::toggled, action,
                         [this, toggled = std::move(toggled)](bool on) {
                             ui_.RunHandler([&] { toggled(on); });
                         });
    }
    void SetMenuChecked(const std::string& menu, const std::string& text, bool checked) override {
        if (widget_->menuBar == nullptr) return;
        const QString menuTitle = ToQt(menu);
        const QString itemText = ToQt(text);
        for (QAction* bar : widget_->menuBar->actions()) {
            if (bar->menu() == nullptr || bar->text() != menuTitle) continue;
            for (QAction* action : bar->menu()->actions()) {
                if (!action->isCheckable() || action->text() != itemText) continue;
                const QSignalBlocker quiet(action);
                action->setChecked(checked);
            }
        }
    }

    QWidget* Widget() const { return widget_.get(); }

private:
    // The menu of that title, made with the menu bar on first use. The bar takes its height
    // above the client area: the controls move down by it and the window grows by it, so
    // the client area keeps its size and its places.
    QMenu* MenuOf(const std::string& title) {
        const QString qtTitle = ToQt(title);
        if (widget_->menuBar == nullptr) {
            auto* bar = new QMenuBar(widget_.get());
            QMenu* first = bar->addMenu(qtTitle);
            // Measured with an entry in it: an empty bar asks for no height.
            const int height = bar->sizeHint().height();
            for (const auto& control : controls_) control->Widget()->move(
                control->Widget()->x(), control->Widget()->y() + height);
            widget_->menuBar = bar;
            widget_->menuHeight = height;
            widget_->setProperty("menuHeight", height);
            if (fixed_)
                widget_->setFixedSize(widget_->width(), widget_->height() + height);
            else
                widget_->resize(widget_->width(), widget_->height() + height);
            bar->setGeometry(0, 0, widget_->width(), height);
            // A child made after its window was shown stays hidden until shown itself.
            bar->show();
            return first;
        }
        for (QAction* action : widget_->menuBar->actions())
            if (action->menu() != nullptr && action->text() == qtTitle) return action->menu();
        return widget_->menuBar->addMenu(qtTitle);
    }

    static bool TakesFocus(const WidgetHolder* holder) {
        return dynamic_cast<const EditField*>(holder) != nullptr ||
               dynamic_cast<const Button*>(holder) != nullptr;
    }
    bool Owns(const WidgetHolder* holder) const {
        return std::any_of(controls_.begin(), controls_.end(),
                           [&](const auto& control) { return control.get() == holder; });
    }

    template <class T>
    T* Keep(std::unique_ptr<T> control, Rect place) {
        control->Widget()->setGeometry(place.left, place.top + widget_->menuHeight, place.width,
                                       place.height);
        // A control added to a window already shown is shown with it.
        if (widget_->isVisible()) control->Widget()->show();
        T* raw = control.get();
        controls_.push_back(std::move(control));
        return raw;
    }

    QtUi& ui_;
    std::string name_;
    bool fixed_ = false;
    WindowInput input_;
    std::unique_ptr<WindowWidget> widget_;
    // The control objects; their widgets are children of widget_ and go with it.
    std::vector<std::unique_ptr<WidgetHolder>> controls_;
};

QtUi::QtUi() : postReceiver_(std::make_unique<QObject>()) {
    // The program ends only by the main window's closing or by ExitProcess.
    QApplication::setQuitOnLastWindowClosed(false);
}

QtUi::~QtUi() = default;

Window* QtUi::CreateWindow(const std::string& name) {
    windows_.push_back(std::make_unique<QtWindow>(*this, name, windows_.empty()));
    return windows_.back().get();
}

bool QtUi::RunOpenDialog(const std::string& filter, const std::string& initialFolder,
                         std::string& chosenPath) {
    return RunFileDialog(QFileDialog::AcceptOpen, filter, initialFolder, chosenPath);
}

bool QtUi::RunSaveDialog(const std::string& filter, const std::string& initialFolder,
                         std::string& chosenPath) {
    return RunFileDialog(QFileDialog::AcceptSave, filter, initialFolder, chosenPath);
}

bool QtUi::ChooseColour(Rgb initial, Rgb& chosen) {
    const QColor colour =
        QColorDialog::getColor(QColor(initial.red, initial.green, initial.blue));
    if (!colour.isValid()) return false;
    chosen = {static_cast<uint8_t>(colour.red()), static_cast<uint8_t>(colour.green()),
              static_cast<uint8_t>(colour.blue())};
    return true;
}

void QtUi::ShowErrorBox(const std::string& caption, const std::string& text) {
    // Without a parent the dialog centres itself on the screen.
    QMessageBox box(QMessageBox::Critical, ToQt(caption), ToQt(text), QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void QtUi::ShowPage(const std::string& caption, const std::string& html) {
    QDialog dialog;
    dialog.setWindowTitle(ToQt(caption));
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QTextBrowser(&dialog);
    text->setHtml(ToQt(html));
    text->setOpenExternalLinks(false);
    layout->addWidget(text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.resize(620, 560);
    dialog.exec();
}

Rect QtUi::AvailableScreenArea() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen (none attached yet), a common small one.
    if (screen == nullptr) return Rect{0, 0, 1280, 800};
    const QRect area = screen->availableGeometry();
    return Rect{area.left(), area.top(), area.width(), area.height()};
}

std::string QtUi::Setting(const std::string& key) const {
    return FromQt(QSettings("Quorvane", "Quorvane").value(ToQt(key)).toString());
}

void QtUi::SetSetting(const std::string& key, const std::string& value) {
    QSettings("Quorvane", "Quorvane").setValue(ToQt(key), ToQt(value));
}

void QtUi::Post(Handler handler) {
    // A queued call on an object of the event loop's thread; with the object the calls
    // still waiting go too.
    QMetaObject::invokeMethod(
        postReceiver_.get(), [this, handler = std::move(handler)] { RunHandler(handler); },
        Qt::QueuedConnection);
}

int QtUi::Run() {
    if (ended_) return 0;
    return QApplication::exec();
}

void QtUi::ExitProcess() { EndEventLoop(); }

void QtUi::EndEventLoop() {
    // Remembered, so that an end requested before the loop runs still ends it at once.
    ended_ = true;
    QCoreApplication::exit(0);
}

QWidget* QtUi::WidgetOf(Window* window) const {
    for (const auto& candidate : windows_)
        if (candidate.get() == window) return candidate->Widget();
    return nullptr;
}

}  // namespace platform::qt
