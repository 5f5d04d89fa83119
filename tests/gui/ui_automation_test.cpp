// Accessibility as Narrator meets it: an out-of-process UI Automation client (the one
// Windows screen readers use) reads the status label's LiveSetting (polite) and hears
// the LiveRegionChanged events of one run, each with the text it announces; it reads the
// error window's name and control type, the role and description a reader gives it, and
// the two text boxes' names, all in the user's language. What the program told the
// accessibility service is read from the window (the kit keeps a failed annotation on
// it, kit/accessibility.h): where the annotation or the client is not implemented
// (Wine), the test skips, saying which.
#include <gtest/gtest.h>

#include <windows.h>

#include <oleacc.h>
#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "ground/text_ids.h"
#include "kit/accessibility.h"
#include "tests/gui/driver.h"
#include "tests/gui/machine.h"
#include "tests/gui/program_windows.h"
#include "tests/gui/ui_automation.h"
#include "tests/support/expected_texts.h"

namespace qm::gui {
namespace {

std::string Hex(HRESULT result) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lx", static_cast<unsigned long>(result));
  return text;
}

// A reference to a COM object, released when it goes.
template <class T>
class Ref {
 public:
  Ref() = default;
  ~Ref() {
    if (p_) p_->Release();
  }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  T** Out() { return &p_; }
  void Reset() {
    if (p_) p_->Release();
    p_ = nullptr;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

// A property's value as text (names) or number (ids, settings); empty when unsupported.
struct Value {
  std::wstring text;
  long number = -1;
};

Value Read(uia::Element* element, int property, bool cached = false) {
  VARIANT v;
  VariantInit(&v);
  Value out;
  const HRESULT got = cached ? element->GetCachedPropertyValue(property, &v)
                             : element->GetCurrentPropertyValue(property, &v);
  if (SUCCEEDED(got)) {
    if (v.vt == VT_BSTR && v.bstrVal) out.text.assign(v.bstrVal, SysStringLen(v.bstrVal));
    if (v.vt == VT_I4) out.number = v.lVal;
  }
  VariantClear(&v);
  return out;
}

// The expected texts are in code page 1252; UI Automation speaks UTF-16.
constexpr UINT kExpectedCodePage = 1252;

// What a screen reader hears of live regions: each event's window and text, as the
// client cached them when the event came (on one of the client's own threads).
class Listener : public uia::EventHandler {
 public:
  struct Heard {
    HWND hwnd;
    std::wstring text;
  };

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, uia::kIidEventHandler)) {
      *object = static_cast<uia::EventHandler*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references_); }
  ULONG STDMETHODCALLTYPE Release() override { return InterlockedDecrement(&references_); }

  HRESULT STDMETHODCALLTYPE HandleAutomationEvent(uia::Element* sender, int event) override {
    if (event != uia::kLiveRegionChangedEvent || !sender) return S_OK;
    const Value hwnd = Read(sender, uia::kNativeWindowHandleProperty, true);
    const Value name = Read(sender, uia::kNameProperty, true);
    const std::lock_guard<std::mutex> lock(mutex_);
    heard_.push_back({reinterpret_cast<HWND>(static_cast<LONG_PTR>(hwnd.number)), name.text});
    return S_OK;
  }

  std::vector<Heard> Events() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return heard_;
  }

 private:
  LONG references_ = 1;  // on the test's stack
  mutable std::mutex mutex_;
  std::vector<Listener::Heard> heard_;
};

class UiAutomation : public ::testing::Test {
 protected:
  void SetUp() override {
    std::printf("machine: %s\n", MachineLine().c_str());
    // The client's events come on threads of its own: this thread joins the
    // multithreaded apartment, as a screen reader's does.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)));
    made_ = CoCreateInstance(uia::kClsidAutomation, nullptr, CLSCTX_INPROC_SERVER,
                             uia::kIidAutomation, reinterpret_cast<void**>(automation_.Out()));
  }
  void TearDown() override {
    if (automation_) automation_->RemoveAllEventHandlers();
    automation_.Reset();  // before COM goes
    CoUninitialize();
  }

  // Why a reader would not meet what the program told it, empty when it would: the
  // accessibility service refused to annotate one of the windows (the kit keeps the
  // refusal on the window), or there is no UI Automation client here.
  std::string Unavailable(const std::vector<HWND>& annotated) const {
    std::string why;
    for (HWND hwnd : annotated) {
      const HRESULT failed = AnnotationFailureOf(hwnd);
      if (failed == 0) continue;
      why = "the accessibility service refused to annotate the program's window \"" + Text(hwnd) +
            "\": " + Hex(failed) + (failed == E_NOTIMPL ? " (not implemented)" : "");
      break;
    }
    if (FAILED(made_)) {
      why += std::string(why.empty() ? "" : "; ") +
             "no UI Automation client here: CoCreateInstance answered " + Hex(made_);
    }
    return why;
  }

  // The element of a window; empty when the client cannot make one (the reason in `why`).
  void Element(HWND hwnd, Ref<uia::Element>& element, std::string& why) {
    const HRESULT got = automation_->ElementFromHandle(hwnd, element.Out());
    if (FAILED(got) || !element) why = "the UI Automation client gives no element: " + Hex(got);
  }

  static HRESULT AnnotationFailureOf(HWND hwnd) {
    return static_cast<HRESULT>(reinterpret_cast<ULONG_PTR>(GetPropA(hwnd, kAnnotationFailure)));
  }

  HRESULT made_ = E_FAIL;
  Ref<uia::Automation> automation_;
};

const std::vector<std::string> kStatuses = {
    "Generando archivo de chequeras...", "Generando archivo de beneficiarios...",
    "Generando archivo de cheques...", "Proceso terminado..."};

// One run with each table in the way: every status stays shown while its error window
// is open, so each event's text is the one announced. Ignore lets the run go on.
TEST_F(UiAutomation, TheStatusLineIsAPoliteLiveRegionAnnouncingEachStatus) {
  Program program(Quilmoro());
  ASSERT_TRUE(program.Started());
  for (const char* table : {"chequera.dbf", "benefis.dbf", "cheques.dbf"}) {
    ASSERT_TRUE(program.MakeFolder(table));
  }
  const MainWindow main = WaitMainWindow(program);
  ASSERT_NE(main.form, nullptr);
  ASSERT_EQ(WaitFocused(main.form), main.button1);
  std::string why;
  Ref<uia::Element> form, label;
  Ref<uia::CacheRequest> cache;
  Listener listener;
  // The client lets go of the listener before it goes, also when the test ends early: a
  // skip left Wine 10's client calling a listener no longer there.
  struct HandlersRemoved {
    uia::Automation* automation;
    ~HandlersRemoved() {
      if (automation) automation->RemoveAllEventHandlers();
    }
  } const removed{automation_.get()};
  if (automation_) {
    Element(main.form, form, why);
    if (why.empty() && (FAILED(automation_->CreateCacheRequest(cache.Out())) || !cache)) {
      why = "the UI Automation client makes no cache request";
    }
    if (why.empty()) {
      cache->AddProperty(uia::kNameProperty);
      cache->AddProperty(uia::kNativeWindowHandleProperty);
      const HRESULT listening = automation_->AddAutomationEventHandler(
          uia::kLiveRegionChangedEvent, form.get(), uia::kTreeScopeSubtree, cache.get(), &listener);
      if (FAILED(listening)) {
        why = "the UI Automation client hears no events: AddAutomationEventHandler answered " +
              Hex(listening);
      }
    }
  }

  // The status line is annotated with its first new text, which stays while the first
  // error window is open.
  PressKey(main.form, VK_RETURN);
  auto error = WaitErrorWindow(program);
  ASSERT_TRUE(error) << "no error window";
  const std::string unavailable = Unavailable({main.label});
  if (!unavailable.empty()) why = unavailable + (why.empty() ? "" : "; ") + why;
  if (why.empty()) Element(main.label, label, why);
  if (!why.empty()) GTEST_SKIP() << why;
  const WindowsVersion v = Version();
  if (v.major < 6 || (v.major == 6 && v.minor < 2)) {
    GTEST_SKIP() << "live regions came with Windows 8: Windows " << v.major << "." << v.minor
                 << " has neither LiveSetting nor LiveRegionChanged";
  }
  EXPECT_EQ(Read(label.get(), uia::kLiveSettingProperty).number, uia::kPolite);

  for (size_t i = 0; i < kStatuses.size(); ++i) {
    SCOPED_TRACE(kStatuses[i]);
    if (i > 0 && i + 1 < kStatuses.size()) {
      error = WaitErrorWindow(program, error->form);
      ASSERT_TRUE(error) << "no error window";
    }
    if (i + 1 == kStatuses.size()) {
      ASSERT_TRUE(WaitText(main.label, kStatuses[i]));
    }
    EXPECT_TRUE(WaitUntil([&] { return listener.Events().size() > i; }, 5000));
    if (i + 1 < kStatuses.size()) Click(error->options.back());  // Ignore
  }
  Sleep(Patience(300));  // an event too many would come now
  automation_->RemoveAllEventHandlers();
  const auto heard = listener.Events();
  std::vector<std::string> texts;
  for (const Listener::Heard& h : heard) {
    texts.push_back(Narrow(h.text, CP_UTF8));
    std::printf("heard: \"%s\"\n", texts.back().c_str());
    EXPECT_EQ(h.hwnd, main.label) << texts.back();
  }
  EXPECT_EQ(texts, kStatuses);
  Close(main.form);
  EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(1));
}

// The error window in the user's language (the program's thread locale, as this
// process's): its name is its title, it is a window a reader calls a dialog and reads
// the message after its title, and its text boxes are named "Error" and "Details".
TEST_F(UiAutomation, TheErrorWindowAndItsTextBoxesAreNamedInTheUsersLanguage) {
  Program program(Quilmoro());
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(program.MakeFolder("chequera.dbf"));
  const MainWindow main = WaitMainWindow(program);
  ASSERT_NE(main.form, nullptr);
  Click(main.button1);
  const auto error = WaitErrorWindow(program);
  ASSERT_TRUE(error) << "no error window";
  Click(error->details);
  ASSERT_TRUE(WaitUntil([&] { return IsVisible(error->log); }));
  std::string why = Unavailable({error->form, error->message, error->log});
  Ref<uia::Element> window, message, log;
  if (why.empty()) Element(error->form, window, why);
  if (why.empty()) Element(error->message, message, why);
  if (why.empty()) Element(error->log, log, why);
  if (!why.empty()) GTEST_SKIP() << why;

  const unsigned language = GetThreadLocale() & 0xff;
  const std::wstring title = Wide(test::TextOf(language, kTextErrorCaption), kExpectedCodePage);
  std::string details = test::TextOf(language, kTextDetails);
  details.erase(std::remove(details.begin(), details.end(), '&'), details.end());

  std::printf("error window: \"%s\", control type %ld (\"%s\"), role %ld, description \"%s\"\n",
              Narrow(Read(window.get(), uia::kNameProperty).text, CP_UTF8).c_str(),
              Read(window.get(), uia::kControlTypeProperty).number,
              Narrow(Read(window.get(), uia::kLocalizedControlTypeProperty).text, CP_UTF8).c_str(),
              Read(window.get(), uia::kLegacyRoleProperty).number,
              Narrow(Read(window.get(), uia::kLegacyDescriptionProperty).text, CP_UTF8).c_str());
  EXPECT_EQ(Read(window.get(), uia::kNameProperty).text, title);
  EXPECT_EQ(Read(window.get(), uia::kControlTypeProperty).number, uia::kWindowControlType);
  EXPECT_EQ(Read(window.get(), uia::kLegacyRoleProperty).number, ROLE_SYSTEM_DIALOG);
  EXPECT_EQ(Narrow(Read(window.get(), uia::kLegacyDescriptionProperty).text, CP_UTF8),
            Narrow(Wide(Text(error->message)), CP_UTF8));
  EXPECT_EQ(Read(message.get(), uia::kNameProperty).text, title);
  EXPECT_EQ(Read(log.get(), uia::kNameProperty).text, Wide(details, kExpectedCodePage));
  Click(error->options.front());  // Quit
  EXPECT_EQ(program.WaitExit(), std::optional<DWORD>(1));
}

}  // namespace
}  // namespace qm::gui
