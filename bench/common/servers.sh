# The test servers of tests/servers (Dovecot and aiosmtpd on free ports of 127.0.0.1) for the shell
# runners, and what they lay out beside them; sourced, with bash. Paths are the checkout's this file is in.
bench_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# servers_start STATE: starts the servers, their values written to STATE; they run until the
# runner calls servers_stop (in its EXIT trap).
servers_start() {
  servers_state=$1
  "$bench_root/tests/servers/mail-servers" start "$servers_state"
}

servers_stop() {
  [ -n "${servers_state:-}" ] && [ -f "$servers_state" ] &&
    "$bench_root/tests/servers/mail-servers" stop "$servers_state" >/dev/null 2>&1 || true
}

# servers_for WORK [STATE]: the servers another run started (their STATE given), or servers started
# now with their state in WORK and stopped when the runner exits; sets servers_state either way.
servers_for() {
  if [ -n "${2:-}" ]; then
    servers_state=$2
  else
    servers_start "$1/servers.env"
    trap servers_stop EXIT
  fi
}

# work_folder TEMPLATE: makes the runner's work folder (mktemp's TEMPLATE) as $work, open to the mail
# user, and removes it, the servers stopped, when the runner exits.
work_folder() {
  work="$(mktemp -d "$1")"
  chmod 755 "$work"
  trap 'servers_stop; rm -rf "$work"' EXIT
}

# value KEY: one value of the running servers (MAIL_ROOT, PASSWORD, POP3_PORT, CA_FILE ...).
value() { sed -n "s/^$1=//p" "$servers_state"; }

# own PATH: gives a mailbox to the mail user, as Dovecot runs no mail process as root.
own() {
  if [ "$(id -u)" -eq 0 ]; then chown -R "$(value MAIL_UID):$(value MAIL_GID)" "$1"; fi
}

# account_files FOLDER USER: the account of a program folder for USER's mailbox (POP3 on the plain port,
# which the mail component secures with STARTTLS), its mail kept on the server.
account_files() {
  printf '127.0.0.1\r\nBench\r\nbench@example.com\r\n127.0.0.1\r\n%s\r\n%s\r\n25\r\n%s\r\n180\r\nBENCH\r\n' \
    "$2" "$(value PASSWORD)" "$(value POP3_PORT)" >"$1/SYSTEM_F/MAIL_DATA.txt"
  printf '1\r\n' >"$1/SYSTEM_F/serv_del"
}

# mpoprc FOLDER USER: mpop's account for the same mailbox into FOLDER/maildir, also STARTTLS with the
# servers' certificate and the mail kept on the server.
mpoprc() {
  cat >"$1/mpoprc" <<RC
account bench
host 127.0.0.1
port $(value POP3_PORT)
tls on
tls_starttls on
tls_trust_file $(value CA_FILE)
user $2
password $(value PASSWORD)
keep on
only_new on
uidls_file $1/uidls
delivery maildir $1/maildir
RC
  chmod 600 "$1/mpoprc"
}

median() { printf '%s\n' "$@" | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
