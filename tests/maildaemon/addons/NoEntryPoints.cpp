// A test module that loads but exports neither entry point.
extern "C" __attribute__((visibility("default"))) int not_a_mail_filter() {
    return 1;
}
