/* Payments keep their accounting source, and imported payments that match no single firm
   are kept for review instead of being lost. An import then replaces only its own source's
   rows of a year; rows typed by hand (SOURCE NULL) are never touched. */

alter table PAY add
    /* the accounting source of an imported row; NULL for a row typed by hand */
    SOURCE varchar(20) collate UTF8;

create generator GEN_PAY_UNMATCHED_ID;

/* Imported payments that no single firm has the payer's taxpayer number of: kept for review
   until assigned to a firm, when each becomes a payment of that firm */
create table PAY_UNMATCHED (
    ID integer not null,
    SOURCE varchar(20) not null collate UTF8,
    Y smallint not null,
    PAYDATE date not null,
    KIND varchar(10) not null collate UTF8,
    COST numeric(18,2) not null,
    INN varchar(40) collate UTF8,
    PAYER varchar(250) collate UTF8,
    DESCR blob sub_type text,
    BF varchar(1) collate UTF8,
    REASON varchar(100) collate UTF8,
    constraint PK_PAY_UNMATCHED primary key (ID),
    constraint FK_PAY_UNMATCHED_KIND foreign key (KIND) references PAY_KIND (CODE)
        on update cascade
);

create index IX_PAY_SOURCE_Y on PAY (SOURCE, Y);

set term ^ ;

create trigger PAY_UNMATCHED_BI for PAY_UNMATCHED
active before insert position 0
as
begin
    if (new.ID is null) then
        new.ID = gen_id(GEN_PAY_UNMATCHED_ID, 1);
end^

set term ; ^
