#!/usr/bin/env bash
# A private CUPS scheduler with two cups-pdf queues, for the print tests. It never touches the
# machine's own scheduler: its configuration, spool, logs and socket all live in the folder given,
# and it listens on that folder's socket only.
#
#   tools/cups-test-queue.sh start DIR   start the scheduler, add queue "PDF" (the default) and
#                                        queue "PDF2", wait until it runs; prints the environment
#   tools/cups-test-queue.sh stop DIR    stop it by its process id and remove what it wrote
#   tools/cups-test-queue.sh env DIR     print the environment again
#
# The environment: CUPS_SERVER (the socket; libcups, lp, lpstat and the program all use it),
# VINTOR_TEST_QUEUE (the queue's name) and VINTOR_TEST_QUEUE_OUT (the folder where cups-pdf writes
# each job as job_<id>-<title>.pdf), and VINTOR_TEST_QUEUE2 and VINTOR_TEST_QUEUE2_OUT for the
# second queue, which writes into a folder of its own. Needs root (cups-pdf's backend runs as
# root), cupsd, lpadmin and printer-driver-cups-pdf. When it cannot run here, start says why on
# standard error and exits 77 without a scheduler (CTest's code for a skipped test); any other
# failure exits non-zero too.
set -euo pipefail

cmd=${1:-}
dir=${2:-}
if [ -z "$cmd" ] || [ -z "$dir" ]; then
  echo "usage: $0 start|stop|env DIR" >&2
  exit 2
fi
dir=$(realpath -m "$dir")
queue=PDF
queue2=PDF2
# cups-pdf reads /etc/cups/cups-pdf-<instance>.conf for the URI cups-pdf:/<instance>; the instance
# is named after the folder, so that several scheduler folders never share an output folder.
instance=vintortest$(printf '%s' "$dir" | md5sum | cut -c1-10)
instance_conf=/etc/cups/cups-pdf-$instance.conf
instance2_conf=/etc/cups/cups-pdf-${instance}b.conf

print_env() {
  echo "CUPS_SERVER=$dir/cups.sock"
  echo "VINTOR_TEST_QUEUE=$queue"
  echo "VINTOR_TEST_QUEUE_OUT=$dir/out"
  echo "VINTOR_TEST_QUEUE2=$queue2"
  echo "VINTOR_TEST_QUEUE2_OUT=$dir/out2"
}

cannot_run() {
  echo "cups-test-queue: cannot run here: $*" >&2
  exit 77
}

stop() {
  if [ -f "$dir/cupsd.pid" ]; then
    pid=$(cat "$dir/cupsd.pid")
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
      done
      kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$dir/cupsd.pid"
  fi
  rm -f "$instance_conf" "$instance2_conf"
}

start() {
  if [ "$(id -u)" -ne 0 ]; then
    cannot_run "needs root for the cups-pdf backend"
  fi
  for p in /usr/sbin/cupsd /usr/sbin/lpadmin /usr/lib/cups/backend/cups-pdf; do
    if [ ! -x "$p" ]; then
      cannot_run "$p is missing (tools/bootstrap.sh installs it)"
    fi
  done
  ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  [ -f "$ppd" ] || cannot_run "$ppd is missing"

  stop
  rm -rf "$dir"
  mkdir -p "$dir"/{etc/ppd,spool/tmp,cache,state,log,out,out2,pdfspool,gstmp}
  # Filters run as the scheduler's user lp; they need to reach their temporary files.
  chmod 0755 "$dir" "$dir"/etc "$dir"/log "$dir"/cache "$dir"/state
  chmod 1777 "$dir"/spool/tmp "$dir"/gstmp "$dir"/pdfspool
  chmod 0710 "$dir"/spool
  chgrp lp "$dir"/spool "$dir"/cache 2>/dev/null || true
  chmod 0770 "$dir"/cache

  cat >"$dir/etc/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
JobRetryLimit 0
PreserveJobHistory No
PreserveJobFiles No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$dir/etc/cups-files.conf" <<CONF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
FileDevice No
User lp
Group lp
SystemGroup root lpadmin
CONF
  cat >"$instance_conf" <<CONF
Out $dir/out
Spool $dir/pdfspool
GSTmp $dir/gstmp
Log $dir/log
AnonDirName $dir/out
Label 1
UserUMask 0000
Grp root
CONF
  cat >"$instance2_conf" <<CONF
Out $dir/out2
Spool $dir/pdfspool
GSTmp $dir/gstmp
Log $dir/log
AnonDirName $dir/out2
Label 1
UserUMask 0000
Grp root
CONF

  /usr/sbin/cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf" \
    >"$dir/log/cupsd.out" 2>&1 </dev/null &
  echo $! >"$dir/cupsd.pid"
  export CUPS_SERVER=$dir/cups.sock
  for _ in $(seq 100); do
    if lpstat -r 2>/dev/null | grep -q "scheduler is running"; then
      break
    fi
    if ! kill -0 "$(cat "$dir/cupsd.pid")" 2>/dev/null; then
      cat "$dir/log/cupsd.out" "$dir/log/error_log" >&2 2>/dev/null || true
      stop
      cannot_run "cupsd did not start"
    fi
    sleep 0.1
  done
  if ! lpstat -r 2>/dev/null | grep -q "scheduler is running"; then
    stop
    cannot_run "the scheduler does not answer"
  fi
  lpadmin -p "$queue" -E -v "cups-pdf:/$instance" -P "$ppd" -o pdftops-renderer-default=pdftocairo
  # The second queue also offers two-sided printing, so that the print dialog lets a test choose it.
  sed 's/^\*CloseGroup: General/*OpenUI *Duplex\/2-Sided Printing: PickOne\
*DefaultDuplex: None\
*Duplex None\/Off: ""\
*Duplex DuplexNoTumble\/Long Edge: ""\
*Duplex DuplexTumble\/Short Edge: ""\
*CloseUI: *Duplex\
&/' "$ppd" >"$dir/etc/ppd-two-sided.ppd"
  lpadmin -p "$queue2" -E -v "cups-pdf:/${instance}b" -P "$dir/etc/ppd-two-sided.ppd" \
    -o pdftops-renderer-default=pdftocairo
  lpadmin -d "$queue"
  print_env
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  env) print_env ;;
  *) echo "usage: $0 start|stop|env DIR" >&2; exit 2 ;;
esac
