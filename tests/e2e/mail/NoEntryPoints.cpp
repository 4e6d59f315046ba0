// A shared library that is no mail filter add-on: it loads, but exports
// neither entry point. The end-to-end tests put it where an add-on should be.
extern "C" __attribute__((visibility("default"))) int chaffwick_no_mail_filter_here() {
    return 0;
}
