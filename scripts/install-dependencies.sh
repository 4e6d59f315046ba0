#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Chaffwick
# need, skipping those already present. Uses sudo when not run as root.
set -euo pipefail

# libclang-rt-14-dev holds Clang's sanitizer runtimes (ThreadSanitizer among
# them) and libFuzzer; clang-format and git check the formatting. Qt 6
# Widgets draws the interface kit (qt6-qpa-plugins holds the X11 and Wayland
# platforms, DejaVu a font for it); Xvfb and xauth give it a display for
# screenshots (the tests themselves run on Qt's offscreen platform), on which
# xdotool drives the window in the end-to-end test and ImageMagick's import
# takes the screenshot. fortune-mod is the fortune program that the
# Quipster add-on runs; fortunes-min holds the distribution's fortunes file,
# only recommended by fortune-mod, so it is named here. The mail daemon's
# end-to-end tests send through msmtp, a real mail transfer agent in sendmail
# mode, to an SMTP sink written in Python. The benchmarks run bogofilter
# beside Chaffwick and time programs with hyperfine and GNU time (peak
# memory). procmail and maildrop are the delivery agents that the filter's
# end-to-end tests and benchmark deliver through. groff-base renders the
# manual pages in their tests, which check that groff finds no fault in them.
# The Debian package is built by CPack, whose dependency reckoning runs file
# and dpkg-shlibdeps (dpkg-dev); its test checks the package with lintian,
# the desktop entry with desktop-file-validate (desktop-file-utils), the MIME
# package with xmllint (libxml2-utils) and update-mime-database
# (shared-mime-info), and renders the manual pages with man (man-db).
packages=(
    cmake ninja-build g++ clang libclang-rt-14-dev pkg-config clang-format git
    googletest libgtest-dev libgmock-dev libbenchmark-dev libgmime-3.0-dev
    attr
    fortune-mod fortunes-min
    bogofilter
    hyperfine time
    qt6-base-dev qt6-qpa-plugins fonts-dejavu-core xvfb xauth xdotool imagemagick
    msmtp python3
    procmail maildrop
    groff-base
    file dpkg-dev lintian desktop-file-utils libxml2-utils shared-mime-info man-db
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
