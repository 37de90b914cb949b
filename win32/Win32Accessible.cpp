#include "win32/Win32Accessible.h"

#include <oleacc.h>

#include <utility>

#include "win32/Handles.h"
#include "win32/SystemLibrary.h"
#include "win32/Win32Util.h"

namespace win32 {

namespace {

// oleacc, and the COM and BSTR calls the object needs: loaded when a screen reader first
// asks, from the system folder only. A program nobody reads aloud never loads them.
struct Accessibility {
  using FromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
  using CreateStd = HRESULT(WINAPI*)(HWND, LONG, REFIID, void**);
  using Initialize = HRESULT(WINAPI*)(void*, DWORD);
  using Uninitialize = void(WINAPI*)();
  using AllocString = BSTR(WINAPI*)(const OLECHAR*, UINT);

  HMODULE oleacc = LoadSystemLibrary(L"oleacc.dll");
  HMODULE ole32 = LoadSystemLibrary(L"ole32.dll");
  HMODULE oleaut32 = LoadSystemLibrary(L"oleaut32.dll");
  FromObject lresultFromObject = LibraryEntry<FromObject>(oleacc, "LresultFromObject");
  CreateStd createStdAccessibleObject =
      LibraryEntry<CreateStd>(oleacc, "CreateStdAccessibleObject");
  Initialize coInitializeEx = LibraryEntry<Initialize>(ole32, "CoInitializeEx");
  Uninitialize coUninitialize = LibraryEntry<Uninitialize>(ole32, "CoUninitialize");
  AllocString sysAllocStringLen = LibraryEntry<AllocString>(oleaut32, "SysAllocStringLen");

  bool Usable() const {
    return lresultFromObject && createStdAccessibleObject && coInitializeEx && coUninitialize &&
           sysAllocStringLen;
  }
};

Accessibility& Api() {
  static Accessibility api;
  return api;
}

HRESULT Text(const std::u16string& text, BSTR* out) {
  *out = Api().sysAllocStringLen(Wide(text), static_cast<UINT>(text.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

void SetChild(VARIANT* v, long child) {
  v->vt = VT_I4;
  v->lVal = child;
}

void SetEmpty(VARIANT* v) { v->vt = VT_EMPTY; }

}  // namespace

// The toolbar's object: itself (child 0) through the system's standard object, its
// smileys as simple children answered here.
class ButtonsObject final : public IAccessible {
 public:
  ButtonsObject(AccessibleButtons& buttons, ComPtr<IAccessible> standard)
      : buttons_(&buttons), std_(std::move(standard)) {}

  void Disconnect() {
    buttons_ = nullptr;
    std_.reset();
  }

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (riid == __uuidof(IUnknown) || riid == __uuidof(IDispatch) ||
        riid == __uuidof(IAccessible)) {
      *out = static_cast<IAccessible*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete this;
    return left;
  }

  // IDispatch: clients call IAccessible directly; there is no type information.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }

  // IAccessible
  HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
    if (!buttons_) return RPC_E_DISCONNECTED;
    return std_->get_accParent(parent);
  }
  HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
    if (!count) return E_POINTER;
    if (!buttons_) return RPC_E_DISCONNECTED;
    *count = buttons_->AccessibleCount();
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accChild(VARIANT id, IDispatch** child) override {
    if (!child) return E_POINTER;
    *child = nullptr;
    const long k = Child(id);
    if (k < 0) return k == kDisconnected ? RPC_E_DISCONNECTED : E_INVALIDARG;
    // The smileys are simple elements, with no object of their own.
    return k == CHILDID_SELF ? E_INVALIDARG : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE get_accName(VARIANT id, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    const long k = Child(id);
    if (k < 0) return Refused(k);
    if (k == CHILDID_SELF) return std_->get_accName(id, name);
    return Text(buttons_->AccessibleName(k), name);
  }
  HRESULT STDMETHODCALLTYPE get_accValue(VARIANT id, BSTR* value) override {
    return SelfOnly(id, value, &IAccessible::get_accValue);
  }
  HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT id, BSTR* text) override {
    return SelfOnly(id, text, &IAccessible::get_accDescription);
  }
  HRESULT STDMETHODCALLTYPE get_accRole(VARIANT id, VARIANT* role) override {
    if (!role) return E_POINTER;
    SetEmpty(role);
    const long k = Child(id);
    if (k < 0) return Refused(k);
    SetChild(role, k == CHILDID_SELF ? ROLE_SYSTEM_TOOLBAR : ROLE_SYSTEM_PUSHBUTTON);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accState(VARIANT id, VARIANT* state) override {
    if (!state) return E_POINTER;
    SetEmpty(state);
    const long k = Child(id);
    if (k < 0) return Refused(k);
    if (k == CHILDID_SELF) return std_->get_accState(id, state);
    RECT rc;
    SetChild(state, buttons_->AccessibleRect(k, rc) ? 0 : STATE_SYSTEM_OFFSCREEN);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT id, BSTR* help) override {
    return SelfOnly(id, help, &IAccessible::get_accHelp);
  }
  HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT id, long* topic) override {
    if (!file || !topic) return E_POINTER;
    *file = nullptr;
    *topic = 0;
    const long k = Child(id);
    if (k < 0) return Refused(k);
    return k == CHILDID_SELF ? std_->get_accHelpTopic(file, id, topic) : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT id, BSTR* keys) override {
    return SelfOnly(id, keys, &IAccessible::get_accKeyboardShortcut);
  }
  HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
    if (!focus) return E_POINTER;
    SetEmpty(focus);
    if (!buttons_) return RPC_E_DISCONNECTED;
    return std_->get_accFocus(focus);
  }
  HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
    if (!selection) return E_POINTER;
    SetEmpty(selection);
    return buttons_ ? S_FALSE : RPC_E_DISCONNECTED;
  }
  HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT id, BSTR* action) override {
    if (!action) return E_POINTER;
    *action = nullptr;
    const long k = Child(id);
    if (k < 0) return Refused(k);
    if (k == CHILDID_SELF) return std_->get_accDefaultAction(id, action);
    return Text(u"Press", action);
  }
  HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT id) override {
    const long k = Child(id);
    if (k < 0) return Refused(k);
    return k == CHILDID_SELF ? std_->accSelect(flags, id) : DISP_E_MEMBERNOTFOUND;
  }
  HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                        VARIANT id) override {
    if (!left || !top || !width || !height) return E_POINTER;
    *left = *top = *width = *height = 0;
    const long k = Child(id);
    if (k < 0) return Refused(k);
    if (k == CHILDID_SELF) return std_->accLocation(left, top, width, height, id);
    RECT rc;
    if (!buttons_->AccessibleRect(k, rc)) return S_FALSE;
    *left = rc.left;
    *top = rc.top;
    *width = rc.right - rc.left;
    *height = rc.bottom - rc.top;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
    if (!end) return E_POINTER;
    SetEmpty(end);
    const long k = Child(start);
    if (k < 0) return Refused(k);
    const long count = buttons_->AccessibleCount();
    long to = 0;
    switch (direction) {
      case NAVDIR_FIRSTCHILD:
      case NAVDIR_LASTCHILD:
        if (k != CHILDID_SELF) return E_INVALIDARG;
        to = direction == NAVDIR_FIRSTCHILD ? 1 : count;
        break;
      case NAVDIR_NEXT:
      case NAVDIR_RIGHT:
        if (k == CHILDID_SELF) return std_->accNavigate(direction, start, end);
        to = k + 1;
        break;
      case NAVDIR_PREVIOUS:
      case NAVDIR_LEFT:
        if (k == CHILDID_SELF) return std_->accNavigate(direction, start, end);
        to = k - 1;
        break;
      default:
        if (k == CHILDID_SELF) return std_->accNavigate(direction, start, end);
        return S_FALSE;
    }
    if (to < 1 || to > count) return S_FALSE;
    SetChild(end, to);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
    if (!hit) return E_POINTER;
    SetEmpty(hit);
    if (!buttons_) return RPC_E_DISCONNECTED;
    if (const long k = buttons_->AccessibleAt({x, y})) {
      SetChild(hit, k);
      return S_OK;
    }
    return std_->accHitTest(x, y, hit);
  }
  HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT id) override {
    const long k = Child(id);
    if (k < 0) return Refused(k);
    if (k == CHILDID_SELF) return std_->accDoDefaultAction(id);
    buttons_->AccessiblePress(k);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 private:
  static constexpr long kInvalid = -1;
  static constexpr long kDisconnected = -2;

  ~ButtonsObject() = default;

  // The child a VARIANT names: 0 for the toolbar itself, 1 to the count for a smiley.
  long Child(const VARIANT& id) const {
    if (!buttons_) return kDisconnected;
    if (id.vt != VT_I4) return kInvalid;
    if (id.lVal == CHILDID_SELF) return CHILDID_SELF;
    return id.lVal >= 1 && id.lVal <= buttons_->AccessibleCount() ? id.lVal : kInvalid;
  }
  static HRESULT Refused(long child) {
    return child == kDisconnected ? RPC_E_DISCONNECTED : E_INVALIDARG;
  }
  // A text only the toolbar itself has, from its standard object.
  HRESULT SelfOnly(VARIANT id, BSTR* out,
                   HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*)) {
    if (!out) return E_POINTER;
    *out = nullptr;
    const long k = Child(id);
    if (k < 0) return Refused(k);
    return k == CHILDID_SELF ? (std_.get()->*get)(id, out) : DISP_E_MEMBERNOTFOUND;
  }

  LONG refs_ = 1;
  AccessibleButtons* buttons_;
  ComPtr<IAccessible> std_;
};

ToolbarAccessible::ToolbarAccessible(HWND hwnd, AccessibleButtons& buttons)
    : hwnd_(hwnd), buttons_(buttons) {}

ToolbarAccessible::~ToolbarAccessible() {
  if (object_) object_->Disconnect();
}

LRESULT ToolbarAccessible::OnGetObject(WPARAM wParam, LPARAM lParam) {
  if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
  Accessibility& api = Api();
  if (!api.Usable()) return 0;
  if (!object_) {
    if (!com_)
      com_ = ComApartment(api.coInitializeEx, api.coUninitialize, COINIT_APARTMENTTHREADED);
    ComPtr<IAccessible> standard;
    if (FAILED(api.createStdAccessibleObject(hwnd_, OBJID_CLIENT, __uuidof(IAccessible),
                                             standard.put_void())))
      return 0;
    *object_.put() = new ButtonsObject(buttons_, std::move(standard));
  }
  return api.lresultFromObject(__uuidof(IAccessible), wParam,
                               static_cast<IAccessible*>(object_.get()));
}

}  // namespace win32
