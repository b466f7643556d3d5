#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it: what it holds (dpkg-deb -c),
# its control fields, and lintian (no error). As root on Debian it also installs the package,
# lets an ordinary user of the group pos make the demonstration shop with pos-setup, checks that
# the shop is in /var/lib/pos, and purges everything again. Elsewhere that part is skipped.
#     scripts/check-deb.sh [BUILD_DIR]
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${1:-${BUILD_DIR:-build}}"
fail=0
bad() {
    echo "check-deb: $*" >&2
    fail=1
}

deb=$(BUILD_DIR="$BUILD_DIR" scripts/make-deb.sh | tail -n 1) || {
    echo "check-deb: scripts/make-deb.sh failed" >&2
    exit 1
}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$BUILD_DIR/CMakeCache.txt")
arch=$(dpkg --print-architecture)
echo "check-deb: $deb"
[ "$(basename "$deb")" = "pos_${version}_${arch}.deb" ] || bad "the package is named $(basename "$deb"), not pos_${version}_${arch}.deb"

# What the package holds.
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for path in ./usr/bin/pos ./usr/bin/pos-setup \
    ./usr/share/pos/bj10.bmp ./usr/share/pos/logo.png ./usr/share/pos/logo-server.png ./usr/share/pos/spxx.rav ./usr/share/pos/splb.rav \
    ./usr/share/pos/sppd.rav ./usr/share/pos/sprk.rav ./usr/share/pos/sprkth.rav ./usr/share/pos/sprkbf.rav \
    ./usr/share/pos/bq1.rav ./usr/share/pos/bq2.rav ./usr/share/pos/sound/零.wav ./usr/share/pos/sound/整.wav \
    ./usr/share/applications/pos.desktop ./usr/share/icons/hicolor/256x256/apps/pos.png \
    ./usr/share/man/man1/pos.1.gz ./usr/share/man/man1/pos-setup.1.gz \
    ./usr/share/doc/pos/copyright ./usr/share/doc/pos/changelog.gz ./usr/share/doc/pos/README.Debian \
    ./usr/lib/systemd/system/pos-backup.service ./usr/lib/systemd/system/pos-backup.timer; do
    grep -qxF "$path" <<<"$contents" || bad "the package lacks $path"
done
sounds=$(grep -c '^\./usr/share/pos/sound/.*\.wav$' <<<"$contents")
[ "$sounds" -eq 20 ] || bad "the package holds $sounds voice files, not 20"
if grep -q '^\./var/' <<<"$contents"; then
    bad "the package ships files under /var (the shop's folder is made by postinst)"
fi
owners=$(dpkg-deb -c "$deb" | awk '{print $2}' | sort -u)
[ "$owners" = "root/root" ] || bad "files in the package belong to $owners, not root/root"

# Its control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Version)" = "$version" ] || bad "Version is $(field Version), the build's is $version"
grep -q 'libqt6widgets6' <<<"$(field Depends)" || bad "Depends lacks the libraries of dpkg-shlibdeps: $(field Depends)"
grep -q 'libqt6sql6-sqlite' <<<"$(field Depends)" || bad "Depends lacks the SQLite driver: $(field Depends)"
grep -q 'postgresql-client' <<<"$(field Suggests)" || bad "Suggests lacks postgresql-client: $(field Suggests)"
desktop=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/applications/pos.desktop)
grep -qx 'Name=翠湖超市收银系统' <<<"$desktop" || bad "the desktop entry's Name is not 翠湖超市收银系统"
grep -q '^Categories=.*Office;' <<<"$desktop" || bad "the desktop entry is not in the Office category"

# lintian: no error. Its warnings are printed for whoever reads the log.
if command -v lintian >/dev/null 2>&1; then
    report=$(lintian --tag-display-limit 0 "$deb" 2>&1)
    [ -n "$report" ] && echo "$report"
    if grep -q '^E: ' <<<"$report"; then
        bad "lintian reports errors"
    fi
else
    bad "lintian is not installed"
fi

# Installing it, as CI (root on a bare Debian 12) can.
install_check() {
    local user=posci home
    if dpkg-query -W -f='${Status}' pos 2>/dev/null | grep -q installed || [ -e /var/lib/pos ] || getent group pos >/dev/null \
        || getent passwd "$user" >/dev/null; then
        echo "check-deb: skipped installing: this machine has a pos package, /var/lib/pos, the group pos or the user $user already"
        return 0
    fi
    home=$(mktemp -d)
    installed_steps "$user" "$home"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq pos >/dev/null 2>&1 || dpkg --purge pos >/dev/null 2>&1
    rm -rf /var/lib/pos
    userdel "$user" >/dev/null 2>&1
    groupdel pos >/dev/null 2>&1
    rm -rf "$home"
    if dpkg-query -W -f='${Status}' pos 2>/dev/null | grep -q installed || [ -e /usr/bin/pos ]; then
        bad "the package is still installed after the purge"
    fi
}
installed_steps() {
    local user="$1" home="$2"
    if ! DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$deb" >/dev/null; then
        bad "apt-get could not install $deb"
        return
    fi
    [ "$(stat -c '%G %a' /var/lib/pos)" = "pos 2775" ] || bad "/var/lib/pos is $(stat -c '%U:%G %a' /var/lib/pos), not root:pos 2775"
    useradd --home-dir "$home" --no-create-home --shell /bin/sh -G pos "$user"
    chown "$user" "$home"
    [ "$(/usr/bin/pos --version)" = "pos $version" ] || bad "pos --version says $(/usr/bin/pos --version)"
    local out
    if ! out=$(cd "$home" && runuser -u "$user" -- env -u POS_HOME -u POS_DATABASE HOME="$home" /usr/bin/pos-setup --demo 2>&1); then
        bad "pos-setup --demo as $user failed: $out"
        return
    fi
    grep -q '/var/lib/pos/pos.mdb' <<<"$out" || bad "pos-setup did not name /var/lib/pos/pos.mdb: $out"
    [ -f /var/lib/pos/pos.mdb ] || bad "no shop in /var/lib/pos after pos-setup --demo"
    [ "$(stat -c '%U %G' /var/lib/pos/pos.mdb)" = "$user pos" ] || bad "pos.mdb belongs to $(stat -c '%U:%G' /var/lib/pos/pos.mdb)"
    [ $(($(stat -c '0%a' /var/lib/pos/pos.mdb) & 8#060)) -eq $((8#060)) ] || bad "pos.mdb is not writable for the group: $(stat -c '%a' /var/lib/pos/pos.mdb)"
    # The daily backup as the timer's service runs it.
    if ! out=$(env -u POS_HOME -u POS_DATABASE /usr/bin/pos-setup --backup /var/lib/pos/backup/ 2>&1); then
        bad "the daily backup failed: $out"
    fi
    ls /var/lib/pos/backup/pos-每日-*.bak >/dev/null 2>&1 || bad "no daily backup in /var/lib/pos/backup"
    if command -v systemd-analyze >/dev/null 2>&1; then
        systemd-analyze verify --man=no /usr/lib/systemd/system/pos-backup.timer /usr/lib/systemd/system/pos-backup.service \
            || bad "systemd-analyze finds fault with the backup timer"
    fi
    echo "check-deb: installed, pos-setup --demo as $user made /var/lib/pos/pos.mdb, the daily backup ran; purging"
}
if [ "$(id -u)" -eq 0 ] && [ -f /etc/debian_version ] && command -v apt-get >/dev/null 2>&1; then
    install_check
else
    echo "check-deb: skipped installing the package (needs root on Debian)"
fi

[ $fail -eq 0 ] && echo "check-deb: the package is sound"
exit $fail
