# Every statement the program sends, one a line, as its windows and commands write them.
# Placeholders of statements the program fills in itself are filled with sample values.
# Lines starting with "#" name the place the statements below come from.

# plug-in manager
select name from interface

# firm register
SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person where firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM left join member(firm.id) on 1=1 left join chv on chv.vv= member.vv and chv.odo= member.odo and chv.virda=:bf order by upper(firm.shortname)
SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person where firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM left join member(firm.id) on 1=1 left join chv on chv.vv= member.vv and chv.odo= member.odo and chv.virda=:bf WHERE FIRM.ID = :OLD_ID
SELECT firm.*, chv.amount chvmount, (select f||' '||i||' '||o from person where firm_id=firm.id order by post_id rows 1) boss, member.* FROM FIRM left join member(firm.id) on 1=1 left join chv on chv.vv= member.vv and chv.odo= member.odo and chv.virda=:bf where (member.rn>0) and (state='действующий') order by upper(firm.shortname)
INSERT INTO FIRM (ID, OPF, NAME, INN, OGRN, LICENSE, WEB, EMAIL, AFFILANT, CHECKED, POSTALCODE, CITY, DISTRICT, LOCALITY, NUMBER, BUILDING, STREET, SUBJECTID, EMP_HI_COUNT, EMP_TECHO_COUNT, EMP_WORKER_COUNT, EMP_COUNT, FLAT, ADRESS_FAKT, COMMENT, VIDS, CONTROL_DATE, ADRESS, WORK_AREA, INSURANCE_COMPANY, REG_DATE, MODIFIED, SHORTNAME, OLDCF, VV_NR, ODO_NR, NICKNAME, IRN) VALUES (:ID, :OPF, :NAME, :INN, :OGRN, :LICENSE, :WEB, :EMAIL, :AFFILANT, :CHECKED, :POSTALCODE, :CITY, :DISTRICT, :LOCALITY, :NUMBER, :BUILDING, :STREET, :SUBJECTID, :EMP_HI_COUNT, :EMP_TECHO_COUNT, :EMP_WORKER_COUNT, :EMP_COUNT, :FLAT, :ADRESS_FAKT, :COMMENT, :VIDS, :CONTROL_DATE, :ADRESS, :WORK_AREA, :INSURANCE_COMPANY, :REG_DATE, :MODIFIED, :SHORTNAME, :OLDCF, :VV_NR, :ODO_NR, :NICKNAME, :IRN)
UPDATE FIRM SET NAME = :NAME, SHORTNAME = :SHORTNAME, INN = :INN WHERE ID = :OLD_ID
DELETE FROM FIRM WHERE ID = :OLD_ID
SELECT SHORT_NAME, NAME, NAME_R FROM OPF
SELECT ID, NAME FROM SUBJECT
select rn, name from insurer order by name
select b.abbreviation from business_field b
select gen_id(GEN_FIRM_ID, 1) from rdb$database

# firm register: movement tab
select * from p_i where firm_id=:id
select * from pkind
select * from decision order by name

# firm register: contact persons tab
SELECT * from person where firm_id=:MAS_ID order by post_id
SELECT ID, NAME FROM POST order by id
INSERT INTO PERSON (ID, F, I, O, PHONE, CELLPHONE, POST_ID, COMMENT, FIRM_ID, NRS_ID) VALUES (:ID, :F, :I, :O, :PHONE, :CELLPHONE, :POST_ID, :COMMENT, :FIRM_ID, :NRS_ID)
UPDATE PERSON SET F = :F, I = :I, O = :O, PHONE = :PHONE, CELLPHONE = :CELLPHONE, POST_ID = :POST_ID, COMMENT = :COMMENT, FIRM_ID = :FIRM_ID, NRS_ID = :NRS_ID WHERE ID = :OLD_ID

# firm register: telephones tab
SELECT * FROM phone where firm_id=:id
INSERT INTO PHONE (FIRM_ID, NUMER, COMMENT) VALUES (:FIRM_ID, :NUMER, :COMMENT)
UPDATE PHONE SET FIRM_ID = :FIRM_ID, NUMER = :NUMER, COMMENT = :COMMENT WHERE FIRM_ID = :OLD_FIRM_ID and NUMER = :OLD_NUMER
DELETE FROM PHONE WHERE FIRM_ID = :OLD_FIRM_ID and NUMER = :OLD_NUMER

# firm register: inspections tab
SELECT * from firmcheck where firm_id=:MAS_ID order by date_ desc

# firm account and bills
SELECT * FROM PAY where firm_id=:MAS_ID order by kind, paydate desc
SELECT * FROM PAY where(  firm_id=:MAS_ID ) and (     PAY.ID = :OLD_ID )
SELECT * FROM PAY where firm_id=:MAS_ID and (paydate<=current_date) order by kind, paydate desc
INSERT INTO PAY (ID, FIRM_ID, PAYDATE, KIND, COST, DESCR, BF, Y) VALUES (:ID, :FIRM_ID, :PAYDATE, :KIND, :COST, :DESCR, :BF, :Y)
UPDATE PAY SET ID = :ID, FIRM_ID = :FIRM_ID, PAYDATE = :PAYDATE, KIND = :KIND, COST = :COST, DESCR = :DESCR, BF = :BF, Y = :Y WHERE ID = :OLD_ID
DELETE FROM PAY WHERE ID = :OLD_ID
select * from pay_kind order by 1
EXECUTE PROCEDURE ADD_BILLS (?FIRM_ID, ?SHIFT)
select gen_id(GEN_PAY_ID, 1) from rdb$database

# payment imports
delete from pay where cost>0 and y=2024
insert into pay (firm_id, paydate, descr, cost, kind) values ((select id from firm where inn='7701234567'), '15.03.2024', 'оплата по счету № 5 ''членские''', 15000.50, 'членские')
delete from pay where cost>0 and pay.paydate between '01.01.2024' and '31.12.2024'
insert into pay(firm_id, paydate, descr, cost, kind,bf )   values ((select id from firm where inn=7701234567), '15.03.2024', 'ООО ''Ромашка''', 15000.50, 'ВВ','С');

# orders and inspections
select * from ord order by date_ desc
INSERT INTO ORD( BF, ID, Y, DATE_, START_DATE, STOP_DATE ) VALUES( :BF, :ID, :Y, :DATE_, :START_DATE, :STOP_DATE )
UPDATE ORD SET BF = :BF, ID = :ID, Y = :Y, DATE_ = :DATE_, START_DATE = :START_DATE, STOP_DATE = :STOP_DATE WHERE BF = :OLD_BF and DATE_ = :OLD_DATE_
DELETE FROM ORD WHERE BF = :OLD_BF and DATE_ = :OLD_DATE_
select * from ord WHERE ORD.BF = :OLD_BF and ORD.DATE_ = :OLD_DATE_
select gen_id(GEN_ORD_ID, 1) from rdb$database
select firmcheck.*  from firmcheck join firm on firm.id=firmcheck.firm_id where bf=:bf and ord_id=:id and ord_y=:y order by n
INSERT INTO FIRMCHECK( ORD_ID, ORD_Y, FIRM_ID, KIND, DATE_, DOCX, N, BF, CHECK_RESULT ) VALUES( :ORD_ID, :ORD_Y, :FIRM_ID, :KIND, :DATE_, :DOCX, :N, :BF, :CHECK_RESULT )
UPDATE FIRMCHECK SET KIND = :KIND, DATE_ = :DATE_, DOCX = :DOCX, N = :N, CHECK_RESULT = :CHECK_RESULT WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and FIRM_ID = :OLD_FIRM_ID and BF = :OLD_BF
DELETE FROM FIRMCHECK WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and FIRM_ID = :OLD_FIRM_ID and BF = :OLD_BF
select * from checknp where ord_id=:ord_id and ord_y=:ord_y and n=:n order by np_id
INSERT INTO CHECKNP( ORD_ID, ORD_Y, N, NP_ID, RESULT, NOTICE ) VALUES( :ORD_ID, :ORD_Y, :N, :NP_ID, :RESULT, :NOTICE )
UPDATE CHECKNP SET ORD_ID = :ORD_ID, ORD_Y = :ORD_Y, N = :N, NP_ID = :NP_ID, RESULT = :RESULT, NOTICE = :NOTICE WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and N = :OLD_N and NP_ID = :OLD_NP_ID
DELETE FROM CHECKNP WHERE ORD_ID = :OLD_ORD_ID and ORD_Y = :OLD_ORD_Y and N = :OLD_N and NP_ID = :OLD_NP_ID
select id, name, inn, name || ' ('||inn||')' as fullname from firm order by name
select * from checkkind order  by name
select id, id||') '|| substring(name from 1 for 100)||'...' as fullname from np order by id
select distinct trim(cast(CHECK_RESULT as varchar(1000))) from FIRMCHECK where CHECK_RESULT is not null and 1=1 order by 1 ASC

# protocols
select * from protocol order by date_ desc
INSERT INTO PROTOCOL( ID, DATE_, BUSINESS, KIND ) VALUES( :ID, :DATE_, :BUSINESS, :KIND )
UPDATE PROTOCOL SET ID = :ID, DATE_ = :DATE_, BUSINESS = :BUSINESS, KIND = :KIND WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND
DELETE FROM PROTOCOL WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND
select * from protocol WHERE PROTOCOL.ID = :OLD_ID and PROTOCOL.DATE_ = :OLD_DATE_ and PROTOCOL.BUSINESS = :OLD_BUSINESS and PROTOCOL.KIND = :OLD_KIND
select * from p_i where  ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS and kind=:MAS_KIND
INSERT INTO P_I( ID, DATE_, BUSINESS, KIND, FIRM_ID, DECISION_ID, NEWVIRDA, CF2NEWVIRDA, CF4, CF14, RN, VV, ODO, NUCLEAR, DANGER, INSURE_DATE, INSURE_SUM, TIMING, COMMENT ) VALUES( :ID, :DATE_, :BUSINESS, :KIND, :FIRM_ID, :DECISION_ID, :NEWVIRDA, :CF2NEWVIRDA, :CF4, :CF14, :RN, :VV, :ODO, :NUCLEAR, :DANGER, :INSURE_DATE, :INSURE_SUM, :TIMING, :COMMENT )
UPDATE P_I SET DECISION_ID = :DECISION_ID, NEWVIRDA = :NEWVIRDA, CF2NEWVIRDA = :CF2NEWVIRDA, CF4 = :CF4, CF14 = :CF14, RN = :RN, VV = :VV, ODO = :ODO, NUCLEAR = :NUCLEAR, DANGER = :DANGER, INSURE_DATE = :INSURE_DATE, INSURE_SUM = :INSURE_SUM, TIMING = :TIMING, COMMENT = :COMMENT WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID
DELETE FROM P_I WHERE ID = :OLD_ID and DATE_ = :OLD_DATE_ and BUSINESS = :OLD_BUSINESS and KIND = :OLD_KIND and FIRM_ID = :OLD_FIRM_ID
select * from p_i where(   ID=:MAS_ID and DATE_=:MAS_DATE_ and BUSINESS=:MAS_BUSINESS and kind=:MAS_KIND ) and (     P_I.ID = :OLD_ID and P_I.DATE_ = :OLD_DATE_ and P_I.BUSINESS = :OLD_BUSINESS and P_I.KIND = :OLD_KIND and P_I.FIRM_ID = :OLD_FIRM_ID )
select id, name||' '||opf from firm order by name
select ID, NAME from DECISION order by id

# persons
SELECT P.ID, P.F, P.I, P.O, P.PHONE, P.CELLPHONE, P.POST_ID, P.COMMENT, P.FIRM_ID, P.NRS_ID, P.RETRAINING, nextnok, rn, state FROM PERSON P left join member(firm_id) as m on 1=1 order by f,i,o
SELECT P.ID, P.F, P.I, P.O, P.PHONE, P.CELLPHONE, P.POST_ID, P.COMMENT, P.FIRM_ID, P.NRS_ID, P.RETRAINING, nextnok, rn, state FROM PERSON P left join member(firm_id) as m on 1=1 where (nrs_id is not null) and (nextnok<current_date) and (m.state='действующий') order by f,i,o
INSERT INTO PERSON( ID, F, I, O, PHONE, CELLPHONE, POST_ID, COMMENT, FIRM_ID, NRS_ID, RETRAINING ) VALUES( :ID, :F, :I, :O, :PHONE, :CELLPHONE, :POST_ID, :COMMENT, :FIRM_ID, :NRS_ID, :RETRAINING )
UPDATE PERSON SET F = :F, I = :I, O = :O, PHONE = :PHONE, CELLPHONE = :CELLPHONE, POST_ID = :POST_ID, COMMENT = :COMMENT, FIRM_ID = :FIRM_ID, NRS_ID = :NRS_ID, RETRAINING = :RETRAINING WHERE ID = :OLD_ID
DELETE FROM PERSON WHERE ID = :OLD_ID
SELECT P.ID, P.F, P.I, P.O, P.PHONE, P.CELLPHONE, P.POST_ID, P.COMMENT, P.FIRM_ID, P.NRS_ID, P.RETRAINING, nextnok FROM PERSON P WHERE P.ID = :OLD_ID
select * from firm order by name
select * from post order by name

# dictionary editor
select cast(left (rdb$description, position('(словарь)' in rdb$description)-1) as varchar(50)) title, rdb$relation_name name from rdb$relations r where r.rdb$description containing '(словарь)' order by 1
select list(trim(RDB$FIELD_NAME),';') from rdb$index_segments where RDB$INDEX_NAME = ( select RDB$INDEX_NAME from RDB$RELATION_CONSTRAINTS where rdb$relation_name = 'CHV' and RDB$CONSTRAINT_TYPE = 'PRIMARY KEY')
select * from CHV order by 1
select * from DECISION order by 1

# column helpers
select distinct SHORTNAME from FIRM order by 1 ASC
select distinct trim(cast(CITY as varchar(1000))) from FIRM where CITY is not null and 1=1 order by 1 DESC

# reports stored in the database
select * from ibe$reports r where IBE$REPORT_SOURCE is not null and r.ibe$report_parent_id=3and ((ibe$report_rights is null) or (current_user='SYSDBA')or  (r.ibe$report_rights containing current_role))order by IBE$REPORT_NAME desc
select * from ibe$reports r where r.ibe$report_id=1
select IBE$REPORT_NAME from ibe$reports r where r.ibe$report_id=1
UPDATE IBE$REPORTS SET  IBE$REPORT_SOURCE = :IBE$REPORT_SOURCE WHERE IBE$REPORT_ID = :OLD_IBE$REPORT_ID
