// The embedded view: a WebKitGTK view in an undecorated GTK window made a child of the game's X11 window,
// with GTK's main context pumped by a timer of our message loop.
#include "platform/core/MessageLoop.h"
#include "platform/web/BrowserControl.h"

#include <cstdlib>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <iostream>
#include <memory>
#include <optional>
#include <webkit2/webkit2.h>

namespace korvella::platform
{

namespace
{

constexpr std::uint32_t kPumpIntervalMs = 10;
// Bounded, so a page that keeps GTK busy cannot hold up the game's own timers.
constexpr int kPumpIterations = 64;

template<typename T> struct GObjectDeleter {
    void operator()(T* object) const { g_object_unref(object); }
};
template<typename T> using GObjectPtr = std::unique_ptr<T, GObjectDeleter<T>>;

struct WidgetDeleter {
    void operator()(GtkWidget* widget) const { gtk_widget_destroy(widget); }
};

struct GErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};

// GTK on the X11 display, opened once for the process (GTK cannot be closed again), and the pieces every
// view shares while at least one exists: the pump and a cookie jar kept in memory only.
class GtkRuntime
{
public:
    static std::shared_ptr<GtkRuntime> Acquire()
    {
        static std::weak_ptr<GtkRuntime> shared;
        if (auto runtime = shared.lock())
            return runtime;
        if (!OpenDisplay())
            return nullptr;
        auto runtime = std::shared_ptr<GtkRuntime>(new GtkRuntime());
        shared = runtime;
        return runtime;
    }

    WebKitWebContext* Context() const { return context_.get(); }
    Display* XDisplay() const { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

private:
    GtkRuntime()
        : context_(webkit_web_context_new_ephemeral())
        , pump_(
              [] {
                  for (int i = 0; i < kPumpIterations && g_main_context_iteration(nullptr, FALSE); ++i) { }
              },
              kPumpIntervalMs, true)
    {
        webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    }

    static bool OpenDisplay()
    {
        static std::optional<bool> opened;
        if (!opened) {
            const char* display = std::getenv("DISPLAY");
            if (!display || !*display) {
                opened = false;
            } else {
                gdk_set_allowed_backends("x11");
                opened = gtk_init_check(nullptr, nullptr) == TRUE;
            }
        }
        return *opened;
    }

    GObjectPtr<WebKitWebContext> context_;
    Timer pump_;
};

// The game window may already be gone, and this view's window with it (it was a child): X then refuses
// what we ask of either, which is expected and must not end the program.
class XErrorTrap
{
public:
    XErrorTrap()
        : display_(gdk_display_get_default())
    {
        gdk_x11_display_error_trap_push(display_);
    }
    ~XErrorTrap()
    {
        gdk_display_sync(display_);
        gdk_x11_display_error_trap_pop_ignored(display_);
    }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

private:
    GdkDisplay* display_;
};

std::string HostOf(const char* address, int& port)
{
    GUri* uri = g_uri_parse(address, G_URI_FLAGS_NONE, nullptr);
    if (!uri)
        return {};
    std::string host = g_uri_get_host(uri) ? g_uri_get_host(uri) : "";
    port = g_uri_get_port(uri) > 0 ? g_uri_get_port(uri) : 443;
    g_uri_unref(uri);
    return host;
}

// Whether the certificate chain the server sent leads to a certificate of caFile and names host.
bool TrustedByCaFile(
    GTlsCertificate* certificate, const std::string& caFile, const std::string& host, int port)
{
    if (caFile.empty() || host.empty())
        return false;
    GError* rawError = nullptr;
    GObjectPtr<GTlsDatabase> database(g_tls_file_database_new(caFile.c_str(), &rawError));
    std::unique_ptr<GError, GErrorDeleter> error(rawError);
    if (!database)
        return false;
    GObjectPtr<GSocketConnectable> identity(g_network_address_new(host.c_str(), static_cast<guint16>(port)));
    rawError = nullptr;
    const GTlsCertificateFlags flags
        = g_tls_database_verify_chain(database.get(), certificate, G_TLS_DATABASE_PURPOSE_AUTHENTICATE_SERVER,
            identity.get(), nullptr, G_TLS_DATABASE_VERIFY_NONE, nullptr, &rawError);
    error.reset(rawError);
    return !error && flags == 0;
}

bool IsAllowedAddress(std::string_view address)
{
    return address.starts_with("https://") || address == "about:blank";
}

class WebKitBrowser : public BrowserControl
{
public:
    WebKitBrowser(std::shared_ptr<GtkRuntime> runtime, const BrowserSetup& setup)
        : runtime_(std::move(runtime))
        , parent_(setup.ParentX11Window)
        , bounds_(setup.Bounds)
        , caFile_(setup.CaFile)
        , window_(gtk_window_new(GTK_WINDOW_POPUP))
    {
        view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(runtime_->Context()));
        WebKitSettings* settings = webkit_web_view_get_settings(view_);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_enable_page_cache(settings, FALSE);
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        gtk_container_add(GTK_CONTAINER(window_.get()), GTK_WIDGET(view_));
        g_signal_connect(
            view_, "notify::estimated-load-progress", G_CALLBACK(&WebKitBrowser::ProgressChanged), this);
        g_signal_connect(view_, "load-changed", G_CALLBACK(&WebKitBrowser::LoadChanged), this);
        g_signal_connect(view_, "load-failed", G_CALLBACK(&WebKitBrowser::LoadFailed), this);
        g_signal_connect(view_, "load-failed-with-tls-errors", G_CALLBACK(&WebKitBrowser::TlsFailed), this);
        g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebKitBrowser::DecidePolicy), this);
        g_signal_connect(view_, "create", G_CALLBACK(&WebKitBrowser::RefuseNewWindow), this);
        g_signal_connect(view_, "button-press-event", G_CALLBACK(&WebKitBrowser::TakeKeyboard), this);
        SetBounds(bounds_, setup.Zoom);
        // Made a child of the game window at once, so it never appears anywhere else on the screen.
        gtk_widget_realize(window_.get());
        XReparentWindow(runtime_->XDisplay(), gdk_x11_window_get_xid(gtk_widget_get_window(window_.get())),
            parent_, bounds_.Left, bounds_.Top);
        XSync(runtime_->XDisplay(), False);
    }

    ~WebKitBrowser() override
    {
        g_signal_handlers_disconnect_by_data(view_, this);
        webkit_web_view_stop_loading(view_);
        if (retry_)
            g_source_remove(retry_);
        const XErrorTrap trap;
        window_.reset();
    }

    bool Embedded() const override { return true; }

    void Navigate(const std::string& address) override
    {
        if (!IsAllowedAddress(address)) {
            std::cerr << "korvella: refused to load a page that is not https\n";
            return;
        }
        last_ = Request {address, {}, {}};
        Load();
    }

    void LoadPage(const std::string& html, const std::string& baseAddress) override
    {
        last_ = Request {{}, html, baseAddress};
        Load();
    }

    bool CanGoBack() const override { return webkit_web_view_can_go_back(view_); }
    void GoBack() override
    {
        if (CanGoBack())
            webkit_web_view_go_back(view_);
    }
    void Reload() override { webkit_web_view_reload(view_); }

    void Hide() override
    {
        wanted_ = false;
        webkit_web_view_stop_loading(view_);
        const XErrorTrap trap;
        gtk_widget_hide(window_.get());
        if (visible_) {
            // The keyboard goes back to the game's own controls.
            XSetInputFocus(runtime_->XDisplay(), parent_, RevertToParent, CurrentTime);
            XSync(runtime_->XDisplay(), False);
        }
        visible_ = false;
    }

    bool Visible() const override { return visible_; }

    void SetBounds(const Rect& bounds, double zoom) override
    {
        bounds_ = bounds;
        gtk_widget_set_size_request(GTK_WIDGET(view_), bounds.Width(), bounds.Height());
        gtk_window_resize(GTK_WINDOW(window_.get()), bounds.Width(), bounds.Height());
        gtk_window_move(GTK_WINDOW(window_.get()), bounds.Left, bounds.Top);
        webkit_web_view_set_zoom_level(view_, zoom);
    }

    std::string CurrentAddress() const override
    {
        const char* uri = webkit_web_view_get_uri(view_);
        return uri ? uri : "";
    }

    std::vector<std::string> History() const override
    {
        std::vector<std::string> addresses;
        WebKitBackForwardList* list = webkit_web_view_get_back_forward_list(view_);
        auto collect = [&addresses](GList* items) {
            for (GList* item = items; item; item = item->next) {
                auto* entry = WEBKIT_BACK_FORWARD_LIST_ITEM(item->data);
                addresses.emplace_back(webkit_back_forward_list_item_get_uri(entry));
                addresses.emplace_back(webkit_back_forward_list_item_get_original_uri(entry));
            }
            g_list_free(items);
        };
        collect(webkit_back_forward_list_get_back_list(list));
        collect(webkit_back_forward_list_get_forward_list(list));
        return addresses;
    }

    std::string Title() const override
    {
        const char* title = webkit_web_view_get_title(view_);
        return title ? title : "";
    }

    void RunScript(const std::string& script) override
    {
        webkit_web_view_evaluate_javascript(
            view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

private:
    struct Request {
        std::string Address;
        std::string Html;
        std::string Base;
    };

    void Load()
    {
        wanted_ = true;
        if (!last_.Address.empty())
            webkit_web_view_load_uri(view_, last_.Address.c_str());
        else
            webkit_web_view_load_html(view_, last_.Html.c_str(), last_.Base.c_str());
    }

    void ShowView()
    {
        if (!wanted_)
            return;
        gtk_widget_show_all(window_.get());
        gtk_window_move(GTK_WINDOW(window_.get()), bounds_.Left, bounds_.Top);
        gdk_window_raise(gtk_widget_get_window(window_.get()));
        gtk_widget_queue_draw(window_.get());
        visible_ = true;
        if (OnShown)
            OnShown();
    }

    static void ProgressChanged(WebKitWebView* view, GParamSpec*, WebKitBrowser* self)
    {
        if (self->OnProgress && self->wanted_)
            self->OnProgress(webkit_web_view_get_estimated_load_progress(view));
    }

    // Finished covers failures too: WebKit then shows its page saying why, and the view is shown with it.
    static void LoadChanged(WebKitWebView*, WebKitLoadEvent event, WebKitBrowser* self)
    {
        if (event == WEBKIT_LOAD_FINISHED && !self->retry_)
            self->ShowView();
    }

    static gboolean LoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, WebKitBrowser* self)
    {
        if (self->OnFailed && self->wanted_
            && !g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            self->OnFailed(error->message);
        return FALSE;
    }

    // The system's authorities did not vouch for the site: it may still be ours, vouched for by the
    // authority of the CA setting; then its certificate is accepted for its host alone, and the load is
    // made again once.
    static gboolean TlsFailed(WebKitWebView*, gchar* failingUri, GTlsCertificate* certificate,
        GTlsCertificateFlags, WebKitBrowser* self)
    {
        int port = 0;
        const std::string host = HostOf(failingUri, port);
        if (self->retried_ || !TrustedByCaFile(certificate, self->caFile_, host, port))
            return FALSE;
        self->retried_ = true;
        webkit_web_context_allow_tls_certificate_for_host(
            self->runtime_->Context(), certificate, host.c_str());
        self->retry_ = g_idle_add(
            [](gpointer data) -> gboolean {
                auto* browser = static_cast<WebKitBrowser*>(data);
                browser->retry_ = 0;
                browser->Load();
                return G_SOURCE_REMOVE;
            },
            self);
        return TRUE;
    }

    // Pages stay in this view: no new windows, and nothing but https (and the empty page).
    static gboolean DecidePolicy(
        WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, WebKitBrowser*)
    {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
                WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            if (!uri || !IsAllowedAddress(uri)) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
        }
        return FALSE;
    }

    static GtkWidget* RefuseNewWindow(WebKitWebView*, WebKitNavigationAction*, WebKitBrowser*)
    {
        return nullptr;
    }

    // The game window holds the keyboard; a click into the page hands it to the page's fields.
    static gboolean TakeKeyboard(GtkWidget*, GdkEvent*, WebKitBrowser* self)
    {
        XSetInputFocus(self->runtime_->XDisplay(),
            gdk_x11_window_get_xid(gtk_widget_get_window(self->window_.get())), RevertToParent, CurrentTime);
        gtk_widget_grab_focus(GTK_WIDGET(self->view_));
        return FALSE;
    }

    std::shared_ptr<GtkRuntime> runtime_;
    unsigned long parent_;
    Rect bounds_;
    std::string caFile_;
    std::unique_ptr<GtkWidget, WidgetDeleter> window_;
    // Owned by window_.
    WebKitWebView* view_ = nullptr;
    Request last_;
    // Whether a page was asked for since the last Hide: only then is the view shown.
    bool wanted_ = false;
    bool visible_ = false;
    bool retried_ = false;
    guint retry_ = 0;
};

} // namespace

std::unique_ptr<BrowserControl> MakeBrowserControl(const BrowserSetup& setup)
{
    if (setup.ParentX11Window != 0)
        if (auto runtime = GtkRuntime::Acquire())
            return std::make_unique<WebKitBrowser>(std::move(runtime), setup);
    return MakeDesktopBrowserControl();
}

} // namespace korvella::platform
